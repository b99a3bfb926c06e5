// The desktop program: a window with sound, or headless for tests and tools. The game's application
// object when the game is built in; the engine demo otherwise (or with --demo).
#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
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
#include "App/AppDelegate.h"
#define BOP42_HAS_GAME 1
#else
#define BOP42_HAS_GAME 0
#endif

namespace {

std::unique_ptr<sprig::Application> createApplication(bool demo) {
#if BOP42_HAS_GAME
    if (!demo) return std::make_unique<AppDelegate>();
#endif
    (void)demo;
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

}  // namespace

int main(int argc, char** argv) {
    keepPictureBuffersInTheHeap();
    // --demo belongs to this program, not to the runner: take it out before the runner reads the rest.
    std::vector<const char*> args;
    bool demo = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--demo") == 0) demo = true;
        else args.push_back(argv[i]);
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
        return 0;
    }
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

    std::unique_ptr<sprig::Application> app = createApplication(demo);
    int status = sprig::runApplication(*app, *platform, options);
    app.reset();
    if (!logFile.finish(error)) {
        std::fprintf(stderr, "%s: %s\n", identity.name.c_str(), error.c_str());
        logFailed = true;
    }
    if (logFailed && status == sprig::kExitOk) status = sprig::kExitOutputError;
    return status;
}
