/*
 * Keeps one scratch directory for the whole process. The first call to scratchDir() makes it under
 * a unique name, and emptyScratchDir() clears what is inside while the directory and its path stay
 * valid.
 */
#include "FuzzDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace bop42fuzz {
namespace fs = std::filesystem;

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "bop42-fuzz-XXXXXX").string();
        // mkdtemp writes the real name over the X's in pattern, so path is copied only afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const std::string& scratchDir() {
    static Scratch scratch;
    return scratch.path;
}

void emptyScratchDir() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratchDir(), ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace bop42fuzz
