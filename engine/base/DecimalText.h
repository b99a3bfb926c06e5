#pragma once
// Decimal numbers to and from text the way std::from_chars and std::to_chars read and write them, also where
// the standard library lacks their floating-point forms (the WebAssembly build's libc++). The shortest text
// of a value reads back as the same value, so dumps, stores and recorded scripts match on every platform.
#include <charconv>

namespace sprig {

// As std::from_chars (general format): an optional '-', digits with an optional point and exponent, or
// "inf", "infinity", "nan"; no leading blanks, no '+', no hexadecimal. `out` is left alone on an error.
std::from_chars_result readDecimal(const char* first, const char* last, float& out);
std::from_chars_result readDecimal(const char* first, const char* last, double& out);

// As std::to_chars without a format: the fewest digits that read back as `value`, fixed or scientific,
// whichever is shorter ("0.1", "150", "1e+22", "-0", "inf", "nan").
std::to_chars_result writeShortest(char* first, char* last, float value);
std::to_chars_result writeShortest(char* first, char* last, double value);

// The same, built on the C library alone; the functions above use these where the standard library lacks
// floating-point std::from_chars / std::to_chars.
namespace portable {
std::from_chars_result readDecimal(const char* first, const char* last, float& out);
std::from_chars_result readDecimal(const char* first, const char* last, double& out);
std::to_chars_result writeShortest(char* first, char* last, float value);
std::to_chars_result writeShortest(char* first, char* last, double value);
}  // namespace portable

}  // namespace sprig
