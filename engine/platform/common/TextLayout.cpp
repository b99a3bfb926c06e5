/*
 * Turns a label's request into the font, size and box a backend draws with, and holds the pixel
 * arithmetic that goes with it. layoutText is the entry: it cleans the text, has parseFontName
 * split the font name, then scales size and box to pixels. The remaining functions take plain
 * numbers or a finished picture, keep no state between calls and can be called in any order.
 */
#include "engine/platform/common/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace sprig {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWithWord(const std::string& s, const std::string& word) {
    if (s.size() <= word.size()) return false;
    const std::size_t at = s.size() - word.size();
    return s[at - 1] == ' ' && lower(s.substr(at)) == word;
}

// Design units at `scale` as whole pixels.
int boxPixels(float designUnits, float scale) { return static_cast<int>(std::ceil(designUnits * scale - 0.01f)); }

}  // namespace

FontQuery parseFontName(const std::string& name) {
    FontQuery q;
    std::string family = name;
    while (!family.empty() && family.back() == ' ') family.pop_back();
    // One pass tries the words in a fixed order, so the passes repeat until one strips nothing:
    // "Arial Bold Italic" loses Italic in the first and Bold in the second, and the third ends the
    // loop with "Arial".
    for (bool changed = true; changed;) {
        changed = false;
        for (const char* word : {"bold", "italic", "oblique"}) {
            if (endsWithWord(family, word)) {
                // The extra 1 is the space endsWithWord found before the word.
                family.resize(family.size() - std::string(word).size() - 1);
                while (!family.empty() && family.back() == ' ') family.pop_back();
                (std::string(word) == "bold" ? q.bold : q.italic) = true;
                changed = true;
            }
        }
    }
    q.family = family.empty() ? "sans-serif" : family;
    return q;
}

TextLayout layoutText(const TextRequest& request) {
    TextLayout layout;
    layout.text = utf8::sanitize(request.text);
    layout.text.erase(std::remove(layout.text.begin(), layout.text.end(), '\r'), layout.text.end());
    layout.font = parseFontName(request.fontName);
    const float scale = request.scale > 0 ? request.scale : 1.0f;
    layout.pixelSize = std::clamp(request.fontSize * scale, 1.0f, kMaxTextPixelSize);
    layout.boxWidth = request.boxWidth > 0 ? boxPixels(request.boxWidth, scale) : 0;
    layout.boxHeight = request.boxHeight > 0 ? boxPixels(request.boxHeight, scale) : 0;
    layout.hAlign = request.hAlign;
    layout.vAlign = request.vAlign;
    return layout;
}

int wholePixels(double pixels) { return std::max(1, static_cast<int>(std::ceil(pixels - 0.01))); }

double alignedStart(int align, double box, double content) {
    // Floor keeps the start on a whole pixel: a line of 50 in a box of 101 starts at 25, not 25.5.
    // A line wider than its box starts left of it, 15 in 10 at -3.
    if (align == 1) return std::floor((box - content) / 2);
    if (align == 2) return box - content;
    return 0;
}

bool textPictureFits(int w, int h) {
    if (w <= kMaxTextImageSide && h <= kMaxTextImageSide) return true;
    log("TEXTURE: a label of %dx%d pixels is too large; not drawn", w, h);
    return false;
}

void inkClearPixels(Image& picture, const Color3B& ink) {
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        if (picture.rgba[i + 3] != 0) continue;
        picture.rgba[i] = ink.r;
        picture.rgba[i + 1] = ink.g;
        picture.rgba[i + 2] = ink.b;
    }
}

}  // namespace sprig
