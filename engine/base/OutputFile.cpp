#include "engine/base/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sprig {

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) error = errno;
    // A full disk may show only when the buffered bytes go out at close.
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    reason = std::strerror(error);
    removePartialFile(path);
    return false;
}

void removePartialFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
}

}  // namespace sprig
