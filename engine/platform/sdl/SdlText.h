#pragma once
// Label text through Pango and cairo, with fonts found by fontconfig. Pango shapes every script, lays
// right-to-left runs out in reading order and picks a font glyph by glyph: a name mixing Latin, Chinese and
// emoji draws each part in a font that has it, the emoji in colour.
#include <string>

#include "engine/base/Image.h"
#include "engine/platform/Platform.h"
#include "engine/platform/common/TextLayout.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace sprig {

class SdlText {
public:
    SdlText();
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    bool ok() const { return context_ != nullptr; }
    bool rasterize(const TextRequest& request, Image& out);
    // Characters of the text rasterised last that no installed font could draw (each shown as a box).
    int lastMissingGlyphs() const { return lastMissingGlyphs_; }

private:
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    int lastMissingGlyphs_ = 0;
};

}  // namespace sprig
