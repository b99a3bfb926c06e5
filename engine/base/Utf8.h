#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sprig::utf8 {

// Number of code points in valid UTF-8 text (invalid bytes count one each).
std::size_t length(std::string_view text);
// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool isValid(std::string_view text);
// Replaces every invalid sequence with U+FFFD.
std::string sanitize(std::string_view text);
// The first `count` code points.
std::string truncate(std::string_view text, std::size_t count);
// Decodes to code points (invalid bytes become U+FFFD).
std::vector<char32_t> decode(std::string_view text);
std::string encode(char32_t codePoint);

}  // namespace sprig::utf8
