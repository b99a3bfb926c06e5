#pragma once
// The engine's debug log and assertion report. Lines carry stable prefixes ("STORE:", "ATLAS:", ...)
// that tests and players' bug reports can search for.
#include <cstdarg>
#include <functional>
#include <string>

namespace sprig {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);
// Writes one line to the Android-style log under a tag ("main" and so on); on the desktop the debug log.
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where log lines go: stderr by default, a file with --log, a capture in tests.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);
void resetLogSink();

// Assertion report: "Assert failed: <message>" then "<file> function:<function> line:<line>".
// Programming errors only; the game goes on after the report.
void reportAssertion(const char* message, const char* file, const char* function, int line);
int assertionCount();

}  // namespace sprig

#define SPRIG_ASSERT(cond, msg)                                                   \
    do {                                                                          \
        if (!(cond)) ::sprig::reportAssertion((msg), __FILE__, __func__, __LINE__); \
    } while (0)
