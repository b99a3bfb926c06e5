/*
 * Reads and writes UTF-8 strictly, with decodeOne as the single judge of what is valid. The
 * functions that accept broken text step over one byte at a time where decoding fails, so they
 * agree on how many characters it holds. encode is the way back from a code point to bytes.
 */
#include "engine/base/Utf8.h"

namespace sprig::utf8 {
namespace {

// Decodes one code point at text[i]; returns the byte length, or 0 for an invalid sequence.
std::size_t decodeOne(std::string_view text, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // `out` is written only on success, so callers must look at the returned length first.
    if (b0 < 0x80) { out = b0; return 1; }
    std::size_t n;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) { n = 2; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { n = 3; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { n = 4; cp = b0 & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is invalid, and its missing bytes are not read.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point for each length, indexed by n. It refuses overlong forms: C0 80 decodes
    // to 0, below the 0x80 that two bytes must reach.
    static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Surrogates and values above U+10FFFF are not characters in UTF-8, even when the bit pattern
    // fits.
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return n;
}

}  // namespace

// Each invalid byte counts as one, so the result equals decode(text).size().
std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        char32_t cp;
        std::size_t n = decodeOne(text, i, cp);
        i += n ? n : 1;
    }
    return count;
}

bool isValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = decodeOne(text, i, cp);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = decodeOne(text, i, cp);
        // Only one byte is skipped, so a valid character right after a bad one is still found. The
        // cut-off pair E2 82 gives two U+FFFD.
        if (!n) { cp = 0xFFFD; n = 1; }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
std::string encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) s += static_cast<char>(cp);
    else if (cp < 0x800) { s += static_cast<char>(0xC0 | (cp >> 6)); s += static_cast<char>(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) { s += static_cast<char>(0xE0 | (cp >> 12)); s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); s += static_cast<char>(0x80 | (cp & 0x3F)); }
    else { s += static_cast<char>(0xF0 | (cp >> 18)); s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)); s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); s += static_cast<char>(0x80 | (cp & 0x3F)); }
    return s;
}

// Valid sequences are copied byte for byte, so valid text comes back unchanged.
std::string sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = decodeOne(text, i, cp);
        if (!n) { out += encode(0xFFFD); i += 1; }
        else { out.append(text.substr(i, n)); i += n; }
    }
    return out;
}

// Counts code points, not clusters, so an accent may be cut from its letter, but a valid sequence
// is never split. A count beyond the end returns the whole text.
std::string truncate(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < count && i < text.size(); ++k) {
        char32_t cp;
        std::size_t n = decodeOne(text, i, cp);
        i += n ? n : 1;
    }
    return std::string(text.substr(0, i));
}

}  // namespace sprig::utf8
