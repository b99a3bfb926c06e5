#pragma once
// Label text through SDL_ttf, with fonts found by fontconfig. SDL_ttf has no glyph fallback, so each
// string is drawn with one font: the requested family when it has every character, else a CJK font.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Image.h"
#include "engine/platform/Platform.h"

namespace sprig {

// A family name as the game writes it ("Helvetica Neue Bold") split into what fontconfig understands.
struct FontQuery {
    std::string family;
    bool bold = false;
    bool italic = false;
};
FontQuery parseFontName(const std::string& name);

class SdlText {
public:
    SdlText();
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    bool ok() const { return ready_; }
    bool rasterize(const TextRequest& request, Image& out);

private:
    struct FontFile {
        std::string path;
        int index = 0;
        bool synthBold = false;    // the file has no bold face: let SDL_ttf embolden
        bool synthItalic = false;
    };
    const FontFile* resolve(const std::string& name);
    const FontFile* cjkFont();
    TTF_Font* open(const FontFile& file, int pixelSize);
    static bool covers(TTF_Font* font, const std::vector<char32_t>& text);

    bool ready_ = false;
    std::map<std::string, FontFile> families_;      // by requested name
    bool cjkResolved_ = false;
    FontFile cjk_;
    std::map<std::string, TTF_Font*> fonts_;        // by file, face, size and style
    std::map<std::string, bool> reportedFailures_;  // one log line per font that cannot be opened
};

}  // namespace sprig
