#include "server/DisplayName.h"

#include "Game/Utils/GameGlobal.h"
#include "engine/base/Utf8.h"

namespace bop42server {
namespace {

bool dropped(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;            // C0 and C1 controls
    if (c == 0x061c || c == 0x200e || c == 0x200f) return true;        // bidi marks
    if (c >= 0x202a && c <= 0x202e) return true;                       // embeddings and overrides
    if (c >= 0x2066 && c <= 0x2069) return true;                       // isolates
    if (c == 0x2028 || c == 0x2029) return true;                       // line and paragraph separators
    if (c == 0x200b || c == 0x2060 || c == 0xfeff) return true;        // zero-width spaces and joiners of words
    if (c >= 0xfff9 && c <= 0xfffb) return true;                       // interlinear annotations
    return false;
}

bool otherSpace(char32_t c) {
    return c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

std::string displayName(const std::string& raw) {
    std::string kept;
    for (char32_t c : sprig::utf8::decode(sprig::utf8::sanitize(raw))) {
        if (dropped(c)) continue;
        kept += otherSpace(c) ? std::string(" ") : sprig::utf8::encode(c);
    }
    // No name is only blanks: what is left is trimmed.
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return boardName(std::string());
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    return boardName(kept);
}

}  // namespace bop42server
