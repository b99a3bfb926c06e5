/*
 * Converts float and double to and from text with the C library, giving results in the form of
 * std::from_chars and std::to_chars. Reading goes from scanNumber, which finds where the number
 * ends, through read, which copies that stretch and parses it. Writing goes through shortest,
 * which raises the precision until the text reads back as the value, then picks the shorter of two
 * notations. The portable functions are compiled on every platform, while the plain ones forward
 * to them or to the standard library by its feature macro.
 */
#include "engine/base/DecimalText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace sprig {
namespace portable {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only the text is folded to lower case, so `word` must be lower case already. The length test
// comes first, so nothing at or past `last` is read.
bool startsWithWord(const char* p, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - p) < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The end of the longest number at `first` (after an optional '-'), or `first` when there is none.
const char* scanNumber(const char* first, const char* last, bool& special) {
    const char* p = first;
    special = false;
    if (p != last && *p == '-') ++p;
    // The longer word is tried first; otherwise "infinity" would end after "inf".
    if (startsWithWord(p, last, "infinity")) { special = true; return p + 8; }
    if (startsWithWord(p, last, "inf")) { special = true; return p + 3; }
    if (startsWithWord(p, last, "nan")) {
        special = true;
        const char* q = p + 3;
        // Without a closing ')' the bracket is not part of the number: "nan(ab)" takes 7
        // characters, "nan(ab" only 3.
        if (q != last && *q == '(') {  // nan(chars): letters, digits and '_' up to ')'
            const char* r = q + 1;
            while (r != last && (isDigit(*r) || (*r >= 'a' && *r <= 'z') || (*r >= 'A' && *r <= 'Z') || *r == '_'))
                ++r;
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." and "-" are
    // not.
    int digits = 0;
    while (p != last && isDigit(*p)) { ++p; ++digits; }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && isDigit(*p)) { ++p; ++digits; }
    }
    if (digits == 0) return first;
    // The exponent counts only when a digit follows it: "1e+" ends after the "1" and leaves "e+"
    // unread.
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
        }
    }
    return p;
}

// Floats go straight to strtof, because parsing as double and then narrowing would round twice.
template <typename T>
T parseC(const char* text, char** end) {
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, end);
    else return std::strtod(text, end);
}

template <typename T>
std::from_chars_result read(const char* first, const char* last, T& out) {
    bool special = false;
    // The scan sets the limits the C parser lacks: strtod by itself would also take leading
    // blanks, a '+' and hexadecimal. From "0x10" only "0" is passed on.
    const char* end = scanNumber(first, last, special);
    if (end == first) return {first, std::errc::invalid_argument};
    const std::size_t n = static_cast<std::size_t>(end - first);
    // Up to 63 characters and the terminator fit here; longer numbers go to the heap string.
    char small[64];
    std::string large;
    char* text = small;
    if (n < sizeof small) {
        // The input range need not end in a NUL, which strtof and strtod rely on, hence the copy.
        std::memcpy(small, first, n);
        small[n] = '\0';
    } else {
        large.assign(first, n);
        text = large.data();
    }
    // The C parsers set errno on an error but never clear it, so an old ERANGE would be taken for
    // this call's.
    errno = 0;
    char* parsedEnd = nullptr;
    const T value = parseC<T>(text, &parsedEnd);
    // The parser must use up exactly the scanned text; a partly read number is refused, not
    // returned.
    if (parsedEnd != text + n) return {first, std::errc::invalid_argument};
    // ERANGE alone is not enough, since it may also come with a usable subnormal. Only overflow to
    // infinity ("1e999") or underflow to zero ("1e-999") is an error, and the returned pointer
    // still passes the number.
    if (errno == ERANGE && !special && (std::isinf(value) || value == 0)) return {end, std::errc::result_out_of_range};
    out = value;
    return {end, std::errc()};
}

// Reading back in T's own precision keeps floats short: 0.1f matches at "1e-01", though as a
// double it would need 17 digits.
template <typename T>
T readBackC(const char* text) {
    return parseC<T>(text, nullptr);
}

// Writes all of the text or none of it, and adds no terminating NUL.
std::to_chars_result copyOut(char* first, char* last, const char* text, std::size_t n) {
    if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

template <typename T>
std::to_chars_result shortest(char* first, char* last, T value) {
    // signbit, unlike value < 0, also sees the sign of -0 and of a NaN.
    const bool negative = std::signbit(value);
    std::string text = negative ? "-" : "";
    if (std::isnan(value)) return text += "nan", copyOut(first, last, text.data(), text.size());
    if (std::isinf(value)) return text += "inf", copyOut(first, last, text.data(), text.size());
    if (value == 0) return text += "0", copyOut(first, last, text.data(), text.size());

    // The fewest significant digits that read back as the value: "%.*e" rounds to the nearest.
    const T magnitude = std::fabs(value);
    // 9 for float and 17 for double, enough for any finite value to read back, so the last try
    // holds even if no earlier one did.
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char sci[48];
    // For 150 one digit gives "2e+02", which reads back as 200; two digits give "1.5e+02", which
    // matches and ends the loop.
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(magnitude));
        if (readBackC<T>(sci) == magnitude) break;
    }
    // sci is "d.ddde[+-]xx": its digits and exponent.
    std::string mantissa;
    const char* p = sci;
    // Drops the point and stops at the 'e': "1.5e+02" leaves mantissa "15" and exponent 2.
    for (; *p != 'e'; ++p) {
        if (isDigit(*p)) mantissa += *p;
    }
    const int exponent = std::atoi(p + 1);
    const int n = static_cast<int>(mantissa.size());

    std::string scientific(1, mantissa[0]);
    if (n > 1) scientific += "." + mantissa.substr(1);
    char exponentText[16];
    // At least two exponent digits, as std::to_chars writes them: "1e-05", "1e+100".
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exponentText;

    std::string fixed;
    if (exponent < 0) {
        // 1.5e-04 has exponent -4, so three zeros go before the digits: "0.00015".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else if (exponent + 1 >= n) {
        // A whole number is written with all its digits, exact (as many as the shortest digits padded out).
        char whole[400];
        // Padding the shortest digits with zeros could give another number: 2^60 has the shortest
        // digits 1152921504606847, but is written 1152921504606846976. The largest double has 309
        // digits, so the buffer is big enough.
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
        fixed = whole;
    } else {
        // Here the point falls inside the digits: "125" with exponent 1 becomes "12.5".
        fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                mantissa.substr(static_cast<std::size_t>(exponent + 1));
    }
    // A tie goes to fixed: 0.001 stays "0.001" against "1e-03", while 0.0001 becomes "1e-04".
    text += fixed.size() <= scientific.size() ? fixed : scientific;
    return copyOut(first, last, text.data(), text.size());
}

}  // namespace

std::from_chars_result readDecimal(const char* first, const char* last, float& out) { return read(first, last, out); }
std::from_chars_result readDecimal(const char* first, const char* last, double& out) { return read(first, last, out); }
std::to_chars_result writeShortest(char* first, char* last, float value) { return shortest(first, last, value); }
std::to_chars_result writeShortest(char* first, char* last, double value) { return shortest(first, last, value); }

}  // namespace portable

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result readDecimal(const char* first, const char* last, float& out) {
    return std::from_chars(first, last, out);
}
std::from_chars_result readDecimal(const char* first, const char* last, double& out) {
    return std::from_chars(first, last, out);
}
std::to_chars_result writeShortest(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result writeShortest(char* first, char* last, double value) { return std::to_chars(first, last, value); }
#else
std::from_chars_result readDecimal(const char* first, const char* last, float& out) {
    return portable::readDecimal(first, last, out);
}
std::from_chars_result readDecimal(const char* first, const char* last, double& out) {
    return portable::readDecimal(first, last, out);
}
std::to_chars_result writeShortest(char* first, char* last, float value) {
    return portable::writeShortest(first, last, value);
}
std::to_chars_result writeShortest(char* first, char* last, double value) {
    return portable::writeShortest(first, last, value);
}
#endif

}  // namespace sprig
