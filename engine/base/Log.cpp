/*
 * Formats printf-style messages and sends each to one place: the installed sink, or stderr when
 * there is none. Tagged lines and assertion reports take the same path through format and emit.
 * The sink and the assertion count are shared by the whole program.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <vector>

namespace sprig {
namespace {

// A static inside a function is built on first use, so logging also works while other files'
// globals are being initialized.
LogSink& sink() {
    static LogSink s;
    return s;
}

int& assertions() {
    static int count = 0;
    return count;
}

void emit(const std::string& line) {
    if (sink()) {
        sink()(line);
    } else {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
}

std::string format(const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    // The first vsnprintf uses up the list it gets, and a long message needs `args` again for the
    // second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string(fmt);
    // n leaves out the terminator: 511 characters fit here, 512 take the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

}  // namespace

void logv(const char* fmt, va_list args) { emit(format(fmt, args)); }

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(fmt, args);
    va_end(args);
}

void logTagged(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    emit(std::string(tag) + ": " + text);
}

void setLogSink(LogSink s) { sink() = std::move(s); }
void resetLogSink() { sink() = nullptr; }

void reportAssertion(const char* message, const char* file, const char* function, int line) {
    ++assertions();
    log("Assert failed: %s", message);
    log("%s function:%s line:%d", file, function, line);
}

int assertionCount() { return assertions(); }

}  // namespace sprig
