#pragma once
// How a backend reads a label's TextRequest: the rules every backend shares, so a label comes out the
// same size in a window, headless and in the browser.
// - The family name as the game writes it ("Helvetica Neue Bold") is the family plus style words at its
//   end (bold, italic, oblique, in any order and case); a style word inside a name is part of the name.
// - The font is drawn at fontSize × scale pixels to the em, not rounded, between 1 and 1024 pixels.
// - A label's box and its measured text are whole pixels: x·scale rounded up, but a hundredth of a pixel
//   over a whole number is float noise, not a pixel more.
// - A line is placed by the label's alignment: left at 0, centred at floor((box − line) / 2), right
//   against the box's edge; vertically the same with the block of lines.
// - No label picture is more than 8192 pixels a side ("TEXTURE: a label of WxH pixels is too large").
// - A label picture's clear pixels carry its ink, so that filtering at a glyph's edge blends towards the
//   ink and never darkens it.
#include <string>

#include "engine/platform/Platform.h"

namespace sprig {

constexpr float kMaxTextPixelSize = 1024;
constexpr int kMaxTextImageSide = 8192;

// A family name split into what a font service understands.
struct FontQuery {
    std::string family;  // "sans-serif" when the name is only style words
    bool bold = false;
    bool italic = false;
};
FontQuery parseFontName(const std::string& name);

struct TextLayout {
    std::string text;  // valid UTF-8, without carriage returns
    FontQuery font;
    float pixelSize = 1;  // pixels to the em
    int boxWidth = 0;     // pixels; 0: as wide as the text
    int boxHeight = 0;    // pixels; 0: as high as the text
    int hAlign = 0;       // as in TextRequest
    int vAlign = 0;
};
TextLayout layoutText(const TextRequest& request);

// A measured length in pixels as a whole number of pixels (at least 1 for a picture's side).
int wholePixels(double pixels);
// Where a line (or the block of lines) of `content` pixels starts in a box of `box` pixels.
double alignedStart(int align, double box, double content);
// True when a label picture of w x h pixels may be drawn; otherwise logs why not.
bool textPictureFits(int w, int h);
// Gives every clear pixel of `picture` (alpha 0) the colour `ink`.
void inkClearPixels(Image& picture, const Color3B& ink);

}  // namespace sprig
