#include "engine/base/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sprig {

std::FILE* openOutputFile(const std::string& path, std::string& reason) {
    // Without O_NONBLOCK, opening a pipe for writing waits for a reader, and a run would hang at its
    // first output. With it, a pipe with no reader fails (ENXIO) and everything else opens as usual.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
            reason = "it is a pipe that nobody reads";
        } else {
            reason = std::strerror(error);
        }
        return nullptr;
    }
    // Writes block as usual from here on: a pipe with a reader takes the output at the reader's pace.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        reason = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    std::FILE* file = openOutputFile(path, reason);
    if (!file) return false;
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
