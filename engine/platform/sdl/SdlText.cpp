#include "engine/platform/sdl/SdlText.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace sprig {
namespace {

constexpr int kMaxPixelSize = 1024;
constexpr int kMaxImageSide = 8192;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWithWord(const std::string& s, const std::string& word) {
    if (s.size() <= word.size()) return false;
    const std::size_t at = s.size() - word.size();
    return s[at - 1] == ' ' && lower(s.substr(at)) == word;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFontFile(const std::string& name) {
    const std::string l = lower(name);
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
        if (l.size() > 4 && l.compare(l.size() - 4, 4, ext) == 0) return true;
    }
    return false;
}

// Places where a line may break: after a space, and on either side of a CJK character.
bool isCjk(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }

struct Line {
    std::string text;
    int width = 0;
};

int measure(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Greedy wrap of one paragraph to `maxWidth` pixels (0: no wrapping).
void wrap(TTF_Font* font, const std::string& paragraph, int maxWidth, std::vector<Line>& out) {
    if (maxWidth <= 0 || measure(font, paragraph) <= maxWidth) {
        out.push_back({paragraph, measure(font, paragraph)});
        return;
    }
    const std::vector<char32_t> cps = utf8::decode(paragraph);
    std::vector<std::size_t> offset;  // byte offset of each code point, plus the end
    offset.reserve(cps.size() + 1);
    std::size_t pos = 0;
    for (char32_t c : cps) {
        offset.push_back(pos);
        pos += utf8::encode(c).size();
    }
    offset.push_back(pos);
    auto slice = [&](std::size_t a, std::size_t b) { return paragraph.substr(offset[a], offset[b] - offset[a]); };

    std::size_t start = 0;
    while (start < cps.size()) {
        while (start < cps.size() && cps[start] == ' ') ++start;
        if (start >= cps.size()) break;
        std::size_t lastBreak = start;  // a break before code point i
        std::size_t end = cps.size();
        for (std::size_t i = start + 1; i <= cps.size(); ++i) {
            if (measure(font, slice(start, i)) > maxWidth) {
                end = lastBreak > start ? lastBreak : std::max(start + 1, i - 1);
                break;
            }
            if (i < cps.size() && (cps[i - 1] == ' ' || isCjk(cps[i]) || isCjk(cps[i - 1]))) lastBreak = i;
        }
        std::string text = trimRight(slice(start, end));
        out.push_back({text, measure(font, text)});
        start = end;
    }
}

int pixels(float designUnits, float scale) {
    return static_cast<int>(std::ceil(designUnits * scale - 0.01f));
}

}  // namespace

FontQuery parseFontName(const std::string& name) {
    FontQuery q;
    std::string family = name;
    while (!family.empty() && family.back() == ' ') family.pop_back();
    for (bool changed = true; changed;) {
        changed = false;
        for (const char* word : {"bold", "italic", "oblique"}) {
            if (endsWithWord(family, word)) {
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

SdlText::SdlText() {
    if (!FcInit()) {
        log("TEXTURE: fontconfig cannot start; labels will be empty");
        return;
    }
    if (TTF_Init() != 0) {
        log("TEXTURE: SDL_ttf cannot start (%s); labels will be empty", TTF_GetError());
        return;
    }
    ready_ = true;
}

SdlText::~SdlText() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

const SdlText::FontFile* SdlText::resolve(const std::string& name) {
    auto it = families_.find(name);
    if (it != families_.end()) return &it->second;

    FontFile file;
    if (isFontFile(name) && fileExists(name)) {
        file.path = name;
        return &families_.emplace(name, file).first->second;
    }
    FontQuery q = parseFontName(name);
    // "Helvetica Neue" is not aliased by fontconfig; plain Helvetica has a metric-compatible stand-in.
    if (lower(q.family).rfind("helvetica neue", 0) == 0) q.family = "Helvetica";

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(q.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, q.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, q.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match) {
        FcChar8* path = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file.path = reinterpret_cast<char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        file.index = index;
        file.synthBold = q.bold && weight < FC_WEIGHT_DEMIBOLD;
        file.synthItalic = q.italic && slant == FC_SLANT_ROMAN;
        FcPatternDestroy(match);
    }
    if (file.path.empty()) log("TEXTURE: no installed font for \"%s\"", name.c_str());
    return &families_.emplace(name, file).first->second;
}

const SdlText::FontFile* SdlText::cjkFont() {
    if (!cjkResolved_) {
        cjkResolved_ = true;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans:lang=zh-cn"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) cjk_.path = reinterpret_cast<char*>(path);
            FcPatternGetInteger(match, FC_INDEX, 0, &cjk_.index);
            FcPatternDestroy(match);
        }
        if (cjk_.path.empty()) log("TEXTURE: no installed font for Chinese text");
    }
    return cjk_.path.empty() ? nullptr : &cjk_;
}

TTF_Font* SdlText::open(const FontFile& file, int pixelSize) {
    const int style = (file.synthBold ? TTF_STYLE_BOLD : 0) | (file.synthItalic ? TTF_STYLE_ITALIC : 0);
    const std::string key = file.path + '#' + std::to_string(file.index) + '@' + std::to_string(pixelSize) + '/' +
                            std::to_string(style);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) {
        if (!reportedFailures_[file.path]) {
            log("TEXTURE: cannot open font %s: %s", file.path.c_str(), TTF_GetError());
            reportedFailures_[file.path] = true;
        }
        return nullptr;
    }
    TTF_SetFontStyle(font, style);
    fonts_[key] = font;
    return font;
}

bool SdlText::covers(TTF_Font* font, const std::vector<char32_t>& text) {
    for (char32_t c : text) {
        if (c == '\n' || c == '\r' || c == '\t') continue;
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) return false;
    }
    return true;
}

bool SdlText::rasterize(const TextRequest& request, Image& out) {
    out = Image{};
    if (!ready_) return false;
    const float scale = request.scale > 0 ? request.scale : 1.0f;
    const int pixelSize = std::clamp(static_cast<int>(std::lround(request.fontSize * scale)), 1, kMaxPixelSize);
    std::string text = utf8::sanitize(request.text);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const std::vector<char32_t> cps = utf8::decode(text);

    TTF_Font* font = nullptr;
    if (const FontFile* latin = resolve(request.fontName); latin && !latin->path.empty()) font = open(*latin, pixelSize);
    if (!font || !covers(font, cps)) {
        if (const FontFile* cjk = cjkFont()) {
            // The CJK font has one face: a bold or italic request is drawn emboldened or slanted.
            const FontQuery style = parseFontName(request.fontName);
            FontFile styled = *cjk;
            styled.synthBold = style.bold;
            styled.synthItalic = style.italic;
            if (TTF_Font* alt = open(styled, pixelSize)) font = alt;
        }
    }
    if (!font) return false;

    const int boxW = request.boxWidth > 0 ? pixels(request.boxWidth, scale) : 0;
    const int boxH = request.boxHeight > 0 ? pixels(request.boxHeight, scale) : 0;
    std::vector<Line> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t nl = text.find('\n', from);
        wrap(font, text.substr(from, nl == std::string::npos ? std::string::npos : nl - from), boxW, lines);
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    const int lineSkip = TTF_FontLineSkip(font);
    const int lineHeight = TTF_FontHeight(font);
    int contentW = 0;
    for (const Line& l : lines) contentW = std::max(contentW, l.width);
    const int contentH = lineSkip * static_cast<int>(lines.size() - 1) + lineHeight;

    out.width = boxW > 0 ? boxW : contentW;
    out.height = boxH > 0 ? boxH : contentH;
    if (out.width > kMaxImageSide || out.height > kMaxImageSide) {
        log("TEXTURE: a label of %dx%d pixels is too large; not drawn", out.width, out.height);
        out = Image{};
        return false;
    }
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (std::size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;

    int y = 0;
    if (request.vAlign == 1) y = (out.height - contentH) / 2;
    else if (request.vAlign == 2) y = out.height - contentH;
    const SDL_Color white{255, 255, 255, 255};
    for (const Line& line : lines) {
        if (!line.text.empty()) {
            int x = 0;
            if (request.hAlign == 1) x = (out.width - line.width) / 2;
            else if (request.hAlign == 2) x = out.width - line.width;
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
            SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (rendered) SDL_FreeSurface(rendered);
            if (surface) {
                SDL_LockSurface(surface);
                for (int sy = 0; sy < surface->h; ++sy) {
                    const int ty = y + sy;
                    if (ty < 0 || ty >= out.height) continue;
                    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + sy * surface->pitch;
                    for (int sx = 0; sx < surface->w; ++sx) {
                        const int tx = x + sx;
                        if (tx < 0 || tx >= out.width) continue;
                        std::uint8_t* p = out.pixel(tx, ty);
                        p[3] = std::max(p[3], row[sx * 4 + 3]);
                    }
                }
                SDL_UnlockSurface(surface);
                SDL_FreeSurface(surface);
            }
        }
        y += lineSkip;
    }
    return true;
}

}  // namespace sprig
