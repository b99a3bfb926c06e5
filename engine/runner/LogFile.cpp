#include "engine/runner/LogFile.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace sprig {

LogFile::~LogFile() { close(); }

bool LogFile::open(const std::string& path, std::string& error) {
    close();
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "cannot write the log " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    std::setvbuf(f, nullptr, _IOLBF, 0);
    file_ = f;
    setLogSink([f](const std::string& line) {
        std::fputs(line.c_str(), f);
        if (line.empty() || line.back() != '\n') std::fputc('\n', f);
    });
    return true;
}

void LogFile::close() {
    if (!file_) return;
    resetLogSink();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace sprig
