// The browser program: the game on the page's canvas, its frames driven by requestAnimationFrame.
// The page (boot.js) turns the address's query into the same command line as the desktop's and calls
// main once the saved files and any input script are in place.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "Game/Utils/GameAtlases.h"
#include "apps/desktop/DesktopBridge.h"
#include "apps/desktop/ProgramIdentity.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/base/Image.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/runner/RunOptions.h"
#include "engine/runner/Runner.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// In a scripted run each animation frame takes this many steps and draws the last: a fixed count, never
// the clock, so the run is the same however fast the browser is.
constexpr int kScriptedStepsPerFrame = 4;

// Everything one page's run needs, alive for as long as the page runs it.
struct WebRun {
    sprig::RunOptions options;
    std::unique_ptr<sprig::Platform> platform;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<sprig::RunSession> session;
    std::unique_ptr<sprig::FramePacer> pacer;
    bool scripted = false;
    int status = sprig::kExitOk;
    bool over = false;
    bool hidden = false;
    double frameMs = 0;  // the last animation frame's work: its steps, its drawing, the saved files' check
    std::string finalDump;
};

void endRun(WebRun& run, int status) {
    run.status = run.session->finish(status);
    run.finalDump = run.session->dump();
    run.over = true;
    sprig_web_storage_flush();
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module['onRunEnded']) Module['onRunEnded']($0); }, run.status);
}

void frame(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    if (run.over) return;
    int steps = kScriptedStepsPerFrame;
    if (!run.scripted) {
        // A hidden page's game stands still, as on a phone that stops the page's frames: one more step
        // delivers the Background event, then nothing until the page is shown again.
        const bool hidden = sprig_web_page_hidden() != 0;
        const bool stillHidden = hidden && run.hidden;
        run.hidden = hidden;
        if (stillHidden) return;
        steps = hidden ? 1 : run.pacer->stepsDue(run.platform->nowSeconds());
        if (steps == 0) return;
    }
    const double began = emscripten_get_now();
    const int status = run.session->advance(steps, true);
    sprig_web_storage_flush();
    run.frameMs = emscripten_get_now() - began;
    if (status != sprig::kExitOk) endRun(run, status);
    else if (run.session->finished()) endRun(run, sprig::kExitOk);
}

}  // namespace

// What the page's window.bop42 reads.
extern "C" {
EMSCRIPTEN_KEEPALIVE double bop42_web_frames(void* run) {
    return static_cast<double>(static_cast<WebRun*>(run)->session->frames());
}
EMSCRIPTEN_KEEPALIVE double bop42_web_frame_ms(void* run) { return static_cast<WebRun*>(run)->frameMs; }
// A first visit has no store file, so the title reads its settings without SQLite and the browser has
// compiled none of SQLite's code when the title makes the store (it compiles a function on its first
// call: tens of milliseconds of the page's main thread for SQLite). The page calls this with 1 in a
// throwaway copy of the module in a worker, whose compiled code the game's copy shares: a store in
// memory opened, written and read. With 0 it only answers whether the game's store is open (a later
// visit: SQLite is compiled already, no rehearsal needed).
EMSCRIPTEN_KEEPALIVE int bop42_web_rehearse_store(int rehearse) {
    if (!rehearse) return sprig::KeyValueStore::getInstance().isOpen() ? 1 : 0;
    sprig::KeyValueStore store;
    store.open(sprig::KeyValueStore::kInMemory);
    store.setIntegerForKey("rehearsal", 1);
    store.batch([&store] { store.setStringForKey("rehearsal", "two"); });
    return store.getStringForKey("rehearsal") == "two" ? 1 : 0;
}
// The page opens the atlases of the groups after the title with this, in a throwaway copy of the module
// in a worker: the program's own opening, off the main thread, so that no frame of the game opens one.
// `data` holds the sealed file (`size` bytes); the answer is its RGBA rows, `*width` by `*height`, or
// null for a file the program does not open (the game then opens it itself and names what is wrong).
// The rows are left where they were decoded, never freed: the page copies them out of the copy's memory
// once and then throws the copy away with all its memory, so nothing in the program copies or frees an
// atlas that is tens of megabytes at a phone's density.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* bop42_web_open_atlas(const std::uint8_t* data, int size, int* width,
                                                              int* height) {
    GameAtlases::giveKeyToEngine();
    auto image = std::make_unique<sprig::Image>();
    std::string error;
    if (size < 0 || !sprig::decodeAtlasContainer(data, static_cast<std::size_t>(size), sprig::AtlasKeyring::current(),
                                                 *image, error)) {
        return nullptr;
    }
    *width = image->width;
    *height = image->height;
    return image.release()->rgba.data();
}
// The document --dump writes: at the end of a finished run, else for the run as it stands. Freed by the caller.
EMSCRIPTEN_KEEPALIVE char* bop42_web_dump(void* run) {
    WebRun& r = *static_cast<WebRun*>(run);
    const std::string dump = r.over ? r.finalDump : r.session->dump();
    char* out = static_cast<char*>(std::malloc(dump.size() + 1));
    if (out) std::memcpy(out, dump.c_str(), dump.size() + 1);
    return out;
}
}

int main(int argc, char** argv) {
    // Kept for the page's whole life: main returns to the browser, the frames go on.
    auto* run = new WebRun;
    std::string error;
    const sprig::AppIdentity identity = programIdentity();
    // --climb (the page's ?climb: one climb straight away), --watch ID (?watch=ID: a shared link opens that
    // climb at once) and --board URL (the page's own server, from boot.js) belong to the game.
    std::vector<char*> args;
    bool climb = false;
    std::string watch;
    std::optional<std::string> board;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--climb") == 0) climb = true;
        else if (i > 0 && std::strcmp(argv[i], "--watch") == 0 && i + 1 < argc) watch = argv[++i];
        else if (i > 0 && std::strcmp(argv[i], "--board") == 0 && i + 1 < argc) board = argv[++i];
        else args.push_back(argv[i]);
    }
    const bool parsed = sprig::parseRunOptions(static_cast<int>(args.size()), args.data(), run->options, error);
    run->options.identity = identity;
    if (!parsed || !sprig::resolveAssetRoot(run->options, error)) {
        std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), error.c_str());
        return 2;
    }
    run->scripted = !run->options.inputFile.empty() || run->options.frames.has_value();

    sprig::WebPlatformOptions platformOptions;
    platformOptions.frameWidth = run->options.width;
    platformOptions.frameHeight = run->options.height;
    platformOptions.scripted = run->scripted;
    run->platform = sprig::createWebPlatform(platformOptions, error);
    if (!run->platform) {
        std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), error.c_str());
        return 1;
    }
    registerDesktopBridge(run->platform.get());
    run->app = climb ? std::make_unique<AppDelegate>(ClimbSetup{}) : std::make_unique<AppDelegate>();
    // A single climb never talks to the board (AppDelegate leaves it off), the title's game does.
    run->app->setWorldBoard(board);
    if (!watch.empty()) run->app->setWatchOnLaunch(watch);
    run->session = std::make_unique<sprig::RunSession>(*run->app, *run->platform, run->options);
    EM_ASM({ if (Module['onRunStarted']) Module['onRunStarted']($0); }, run);
    const int started = run->session->start();
    if (started != sprig::kExitOk) {
        run->status = started;
        run->over = true;
        EM_ASM({ if (Module['onRunEnded']) Module['onRunEnded']($0); }, started);
        return started;
    }
    run->pacer = std::make_unique<sprig::FramePacer>(run->platform->nowSeconds());
    emscripten_set_main_loop_arg(frame, run, 0, 0);
    // The first frame is drawn now, in the task that made the title, not at the next animation frame:
    // the page shows whatever the canvas holds at its next refresh, so the title can come a refresh
    // sooner. The next animation frame then steps only once the pacer says a step is due.
    frame(run);
    return 0;
}
