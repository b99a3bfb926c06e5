#pragma once
// The --log file: while alive, every debug log line goes to it, one line at a time, so that a run that
// is killed still leaves its log behind. A log that stops taking lines (a full disk) is an output that
// failed like any other: the lines go on to stderr, and finish() names the failure.
#include <cstdio>
#include <string>

namespace sprig {

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Truncates `path` and sends the log there. On failure the log stays where it was and `error` is
    // "cannot write the log <path> (<reason>)"; it never waits on a pipe nobody reads.
    bool open(const std::string& path, std::string& error);
    // Closes the log. False when a line could not be written: `error` is the line that says why.
    bool finish(std::string& error);
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int writeErrno_ = 0;  // the first failed line's reason; later lines go to stderr
};

}  // namespace sprig
