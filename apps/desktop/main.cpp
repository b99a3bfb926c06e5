// The desktop program: a window with sound, or headless for tests and tools. The game's application
// object when the game is built in; the engine demo otherwise (or with --demo).
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/desktop/DemoApp.h"
#include "apps/desktop/DesktopBridge.h"
#include "apps/desktop/ProgramIdentity.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/runner/LogFile.h"
#include "engine/runner/RunOptions.h"
#include "engine/runner/Runner.h"

#if __has_include("App/AppDelegate.h")
#include <fstream>
#include <iterator>

#include "App/AppDelegate.h"
#include "App/GameVersion.h"
#include "Game/Climb/ClimbRecording.h"
#define BOP42_HAS_GAME 1
#else
#define BOP42_HAS_GAME 0
#endif

namespace {

#if BOP42_HAS_GAME
using ClimbSetupArg = ClimbSetup;
#else
struct ClimbSetupArg {};
#endif

// What the program does besides the runner's options.
struct ProgramMode {
    bool demo = false;
    bool climb = false;
    bool version = false;
    std::optional<std::string> board;  // --board: the world board's score server
    std::string watch;                 // --watch: a climb of the board to watch at once
};

#if BOP42_HAS_GAME
// --climb: one climb straight away. With --input of a climb's recording it is that climb again (its
// seed, screen, sensitivity and carry from the header); otherwise the player's next climb.
bool climbSetupFor(sprig::RunOptions& options, ClimbSetup& setup, std::string& error) {
    if (options.inputFile.empty()) return true;
    std::ifstream in(options.inputFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("# climb ") == std::string::npos) return true;  // a plain script: a new climb
    ClimbRecording rec;
    if (!parseClimbRecording(text, rec, error)) {
        error = "INPUT: " + options.inputFile + ": " + error;
        return false;
    }
    if (rec.version != gameVersion()) {
        std::fprintf(stderr, "bop42: %s was recorded on version %s; this is %s\n", options.inputFile.c_str(),
                     rec.version.c_str(), gameVersion().c_str());
    }
    setup = rec.setup;
    if (!options.seed) options.seed = setup.seed;
    options.width = setup.screenWidth;
    options.height = setup.screenHeight;
    return true;
}
#endif

std::unique_ptr<sprig::Application> createApplication(const ProgramMode& mode, const ClimbSetupArg& climb) {
#if BOP42_HAS_GAME
    if (mode.climb) return std::make_unique<AppDelegate>(climb);
    if (!mode.demo) {
        auto game = std::make_unique<AppDelegate>();
        game->setWorldBoard(mode.board);
        if (!mode.watch.empty()) game->setWatchOnLaunch(mode.watch);
        return game;
    }
#endif
    (void)mode;
    (void)climb;
    return std::make_unique<DemoApp>();
}

// Pictures are decoded and converted in buffers of one to a few megabytes that live only while a
// texture is made. With glibc's default, sliding thresholds each such buffer is mapped fresh and the
// heap is handed back after it, so every picture of the start touches new pages. Buffers up to 16 MB
// (every picture at 1x and 2x; a 3x atlas is mapped on its own) come from the heap, which keeps up to
// 8 MB free at its top: the start reuses the same memory from one picture to the next, and gives back
// what a screen leaves over.
void keepPictureBuffersInTheHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

// An http or https address; anything else would be sent nowhere sensible.
bool isBoardAddress(const std::string& url) {
    return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

}  // namespace

int main(int argc, char** argv) {
    keepPictureBuffersInTheHeap();
    // --demo, --climb, --version and --board belong to this program, not to the runner: take them out first.
    std::vector<const char*> args;
    ProgramMode mode;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--demo") == 0) {
            mode.demo = true;
        } else if (i > 0 && std::strcmp(argv[i], "--climb") == 0) {
            mode.climb = true;
        } else if (i > 0 && std::strcmp(argv[i], "--version") == 0) {
            mode.version = true;
        } else if (i > 0 && std::strcmp(argv[i], "--board") == 0) {
            if (i + 1 >= argc || !isBoardAddress(argv[i + 1])) {
                std::fprintf(stderr, "bop42: --board needs the score server's address, http://HOST[:PORT] (see --help)\n");
                return 2;
            }
            mode.board = argv[++i];
        } else if (i > 0 && std::strcmp(argv[i], "--watch") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bop42: --watch needs a climb's id on the world board (see --help)\n");
                return 2;
            }
            mode.watch = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }
    if (mode.version) {
#if BOP42_HAS_GAME
        std::printf("%s\n", gameVersion().c_str());
#else
        std::printf("demo\n");
#endif
        return 0;
    }

    sprig::RunOptions options;
    std::string error;
    const sprig::AppIdentity identity = programIdentity();
    if (!sprig::parseRunOptions(static_cast<int>(args.size()), args.data(), options, error)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", identity.name.c_str(), error.c_str());
        return 2;
    }
    options.identity = identity;
    if (options.showHelp) {
        std::fputs(sprig::runOptionsUsage(identity).c_str(), stdout);
        std::fputs("  --demo                   the engine demo instead of the game\n", stdout);
        std::fputs("  --climb                  one climb straight away, no title (with --input of a climb's\n"
                   "                           recording: that climb again)\n",
                   stdout);
        std::fputs("  --version                print the game's version and stop\n", stdout);
        std::fputs("  --board URL              the world board's score server (off when not given)\n", stdout);
        std::fputs("  --watch ID               watch that climb of the world board at once (with --board)\n", stdout);
        return 0;
    }
    ClimbSetupArg climb;
#if BOP42_HAS_GAME
    if (mode.climb && !climbSetupFor(options, climb, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
#endif
    if (!sprig::resolveAssetRoot(options, error)) {
        std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), error.c_str());
        return 2;
    }
    // A log that cannot be written is an output that failed: the run plays on, logging to stderr.
    sprig::LogFile logFile;
    bool logFailed = false;
    if (!options.logFile.empty() && !logFile.open(options.logFile, error)) {
        std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), error.c_str());
        logFailed = true;
    }

    sprig::SdlPlatformOptions platformOptions;
    platformOptions.headless = options.headless;
    platformOptions.frameWidth = options.width;
    platformOptions.frameHeight = options.height;
    platformOptions.title = identity.title;
    std::unique_ptr<sprig::Platform> platform = sprig::createSdlPlatform(platformOptions, error);
    if (!platform) {
        std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), error.c_str());
        return 1;
    }
    registerDesktopBridge(platform.get());

    std::unique_ptr<sprig::Application> app = createApplication(mode, climb);
    int status = sprig::runApplication(*app, *platform, options);
    app.reset();
    if (!logFile.finish(error)) {
        std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), error.c_str());
        logFailed = true;
    }
    if (logFailed && status == sprig::kExitOk) status = sprig::kExitOutputError;
    return status;
}
