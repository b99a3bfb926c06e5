#pragma once
// The --log file: while alive, every debug log line goes to it, one line at a time, so that a run that
// is killed still leaves its log behind.
#include <cstdio>
#include <string>

namespace sprig {

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Truncates `path` and sends the log there. On failure the log stays where it was.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace sprig
