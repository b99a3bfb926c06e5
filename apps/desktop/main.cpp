// The desktop program: a window with sound, or headless for tests and tools. The game's application
// object when the game is built in; the engine demo otherwise (or with --demo).
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/desktop/DemoApp.h"
#include "apps/desktop/DesktopBridge.h"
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

std::unique_ptr<sprig::Application> createApplication(bool demo, const std::optional<std::string>& board) {
#if BOP42_HAS_GAME
    if (!demo) return std::make_unique<AppDelegate>(board);
#endif
    (void)demo;
    (void)board;
    return std::make_unique<DemoApp>();
}

// An http or https address; anything else would be sent nowhere sensible.
bool isBoardAddress(const std::string& url) {
    return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

}  // namespace

int main(int argc, char** argv) {
    // --demo and --board belong to this program, not to the runner: take them out before the runner
    // reads the rest.
    std::vector<const char*> args;
    bool demo = false;
    std::optional<std::string> board;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--demo") == 0) {
            demo = true;
        } else if (i > 0 && std::strcmp(argv[i], "--board") == 0) {
            if (i + 1 >= argc || !isBoardAddress(argv[i + 1])) {
                std::fprintf(stderr, "bop42: --board needs the score server's address, http://HOST[:PORT] (see --help)\n");
                return 2;
            }
            board = argv[++i];
        } else {
            args.push_back(argv[i]);
        }
    }

    sprig::RunOptions options;
    std::string error;
    if (!sprig::parseRunOptions(static_cast<int>(args.size()), args.data(), options, error)) {
        std::fprintf(stderr, "bop42: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(sprig::runOptionsUsage("bop42").c_str(), stdout);
        std::fputs("  --demo                   the engine demo instead of the game\n", stdout);
        std::fputs("  --board URL              the world board's score server (off when not given)\n", stdout);
        return 0;
    }
    if (!sprig::resolveAssetRoot(options, error)) {
        std::fprintf(stderr, "bop42: %s\n", error.c_str());
        return 2;
    }
    sprig::LogFile logFile;
    if (!options.logFile.empty() && !logFile.open(options.logFile, error)) {
        std::fprintf(stderr, "bop42: %s\n", error.c_str());
        return 2;
    }

    sprig::SdlPlatformOptions platformOptions;
    platformOptions.headless = options.headless;
    platformOptions.frameWidth = options.width;
    platformOptions.frameHeight = options.height;
    std::unique_ptr<sprig::Platform> platform = sprig::createSdlPlatform(platformOptions, error);
    if (!platform) {
        std::fprintf(stderr, "bop42: %s\n", error.c_str());
        return 1;
    }
    registerDesktopBridge(platform.get());

    std::unique_ptr<sprig::Application> app = createApplication(demo, board);
    const int status = sprig::runApplication(*app, *platform, options);
    app.reset();
    return status;
}
