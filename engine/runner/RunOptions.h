#pragma once
// The command line of a run: window or headless, how long, how big, where the files are, what input to
// replay or record, and what to leave behind (screenshots, a dump of the scene and the store).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/AppIdentity.h"

namespace sprig {

struct ScreenshotRequest {
    std::uint64_t frame = 0;
    std::string file;
};

struct RunOptions {
    bool headless = false;
    bool showHelp = false;
    std::optional<std::uint64_t> frames;  // stop after this many frames; unset: run until the game ends
    int width = 540;                      // the frame in pixels: a 9:16 phone
    int height = 960;
    std::string dataDir;                  // empty: the platform's per-user data directory
    std::optional<long long> seed;        // the wall clock's fixed value
    std::string logFile;                  // empty: stderr
    std::string assets;                   // resolved asset root (see resolveAssetRoot)
    std::string inputFile;
    std::string recordFile;
    std::vector<ScreenshotRequest> screenshots;
    std::string dumpFile;
    // Not on the command line: the program sets it after parsing (parseRunOptions leaves the default).
    AppIdentity identity;

    bool wantsScreenshotAt(std::uint64_t frame) const;
};

// Reads argv (argv[0] is the program). On a bad option returns false with a one-line reason.
// The asset root is taken as given; resolveAssetRoot fills in the default and checks it.
bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error);

// The asset root: --assets, else the identity's resources variable, else its installed Resources beside
// the program, else the source tree's. Returns false with a reason when the chosen directory does not exist.
bool resolveAssetRoot(RunOptions& options, std::string& error);

// The lines printed by --help, for the identity's program.
std::string runOptionsUsage(const AppIdentity& identity);

}  // namespace sprig
