/*
 * Sends the debug log to a file through a sink that writes to file_. open finishes an earlier log
 * before it installs the sink; finish takes the sink away before it closes the stream, then
 * reports the first failure.
 */
#include "engine/runner/LogFile.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/OutputFile.h"

namespace sprig {

LogFile::~LogFile() { close(); }

bool LogFile::open(const std::string& path, std::string& error) {
    close();
    std::string reason;
    std::FILE* f = openOutputFile(path, reason);
    if (!f) {
        error = "cannot write the log " + path + " (" + reason + ")";
        return false;
    }
    std::setvbuf(f, nullptr, _IOLBF, 0);
    file_ = f;
    path_ = path;
    writeErrno_ = 0;
    // The sink captures this, so the object must outlive it; the destructor sees to that through
    // close.
    setLogSink([this](const std::string& line) {
        const bool newline = line.empty() || line.back() != '\n';
        if (writeErrno_ == 0) {
            // Cleared so that an error number left by an earlier call is not reported as the
            // reason.
            errno = 0;
            if (std::fputs(line.c_str(), file_) != EOF && (!newline || std::fputc('\n', file_) != EOF)) return;
            writeErrno_ = errno != 0 ? errno : EIO;
        }
        // The log file failed: a line is still worth more on stderr than nowhere.
        std::fputs(line.c_str(), stderr);
        if (newline) std::fputc('\n', stderr);
    });
    return true;
}

bool LogFile::finish(std::string& error) {
    if (!file_) return true;
    resetLogSink();
    if (writeErrno_ == 0 && std::fflush(file_) != 0) writeErrno_ = errno != 0 ? errno : EIO;
    if (std::fclose(file_) != 0 && writeErrno_ == 0) writeErrno_ = errno != 0 ? errno : EIO;
    file_ = nullptr;
    if (writeErrno_ == 0) return true;
    error = "cannot write the log " + path_ + " (" + std::strerror(writeErrno_) + ")";
    return false;
}

void LogFile::close() {
    std::string ignored;
    finish(ignored);
}

}  // namespace sprig
