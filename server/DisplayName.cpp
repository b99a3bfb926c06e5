/*
 * Filters a typed name one code point at a time, trims the blanks at its ends and hands the rest
 * to boardName.
 */
#include "server/DisplayName.h"

#include "Game/Utils/GameGlobal.h"
#include "engine/base/TextProperties.h"
#include "engine/base/Utf8.h"

namespace bop42server {
namespace {

bool otherSpace(char32_t c) {
    return c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

std::string displayName(const std::string& raw) {
    std::string kept;
    for (char32_t c : sprig::utf8::decode(sprig::utf8::sanitize(raw))) {
        if (sprig::text::isInvisibleControl(c)) continue;
        kept += otherSpace(c) ? std::string(" ") : sprig::utf8::encode(c);
    }
    // No name is only blanks: what is left is trimmed.
    const std::size_t first = kept.find_first_not_of(' ');
    // A raw name that is empty, or that the filter empties, ends here too: substr would throw on
    // npos, so boardName gets an empty string instead.
    if (first == std::string::npos) return boardName(std::string());
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    return boardName(kept);
}

}  // namespace bop42server
