/*
 * Converts through single code points, with the surrogate arithmetic done here and the UTF-8 side
 * left to utf8::decode and utf8::encode.
 */
#include "engine/bridge/Utf16.h"

#include "engine/base/Utf8.h"

namespace sprig::utf16 {

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for valid text: one to three bytes give one unit, and four bytes give two.
    out.reserve(text.size());
    for (char32_t c : utf8::decode(text)) {
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose top bits 0x3D and low ten bits 0x200 give the pair D83D
            // DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The length test comes before text[i + 1] is read, so a high surrogate at the very end
        // falls to the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out += utf8::encode(c);
    }
    return out;
}

}  // namespace sprig::utf16
