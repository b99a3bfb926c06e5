// contact_sheet: lays every frame of the given atlases out on one labelled PNG, to look at the art.
//
//   contact_sheet --key 0x..,0x..,0x..,0x.. --out /tmp/sheet.png Resources/image/JumpGame/GameObject.plist ...
//
// Each atlas gets a heading; each frame sits on a checkerboard (so its transparent parts show) with
// its name and size under it.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_easy_font.h>

#include "atlaspack/KeyArg.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/assets/FrameList.h"
#include "engine/assets/ImageCodec.h"

namespace {

// Width is fixed and height grows with the content, so a change here moves every line break in the
// layout pass.
constexpr int kSheetWidth = 1600;
constexpr int kMargin = 14;
// Used for both measuring and drawing text, and in the 12 * kTextScale line height, so all three
// stay in step.
constexpr int kTextScale = 2;

// Drawing surface over an RGBA image. The caller must set width, height and rgba before any
// drawing call.
struct Canvas {
    sprig::Image img;
    // Takes colour as 0xRRGGBB and forces alpha to 255. The loop bounds clip to the image: x0 = -3
    // with w = 10 paints columns 0 to 6, and a zero or negative size paints nothing.
    void fillRect(int x0, int y0, int w, int h, std::uint32_t rgb) {
        for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) {
                std::uint8_t* p = img.pixel(x, y);
                p[0] = rgb >> 16; p[1] = (rgb >> 8) & 255; p[2] = rgb & 255; p[3] = 255;
            }
    }
    // Mixes by straight source alpha: source 200 with alpha 128 over 100 gives (200 * 128 + 100 *
    // 127) / 255 = 150. Destination alpha is left alone, so the background must already be opaque.
    void blend(int x0, int y0, const sprig::Image& src, int sx, int sy, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int dx = x0 + x, dy = y0 + y;
                if (dx < 0 || dy < 0 || dx >= img.width || dy >= img.height) continue;
                const std::uint8_t* s = src.pixel(sx + x, sy + y);
                std::uint8_t* d = img.pixel(dx, dy);
                int a = s[3];
                for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a)) / 255);
            }
    }
    void text(int x, int y, const std::string& s, std::uint32_t rgb) {
        // Static keeps this large buffer off the stack, but makes calls share it, so text must not
        // run on two threads at once. At 64 bytes a quad it holds 1562 quads.
        static char buffer[99999];
        int quads = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q) {
            const float* p = v + q * 16;  // four vertices of x, y, z, colour
            int qx0 = static_cast<int>(p[0]), qy0 = static_cast<int>(p[1]);
            // Floats 8 and 9 are x and y of the third vertex, the corner diagonally opposite the
            // first, so two vertices are enough to define the rectangle.
            int qx1 = static_cast<int>(p[8]), qy1 = static_cast<int>(p[9]);
            fillRect(x + qx0 * kTextScale, y + qy0 * kTextScale, (qx1 - qx0) * kTextScale, (qy1 - qy0) * kTextScale, rgb);
        }
    }
};

// Width in sheet pixels, scaled as Canvas::text scales its quads. The cast only satisfies the
// library's char* parameter; the string isn't modified.
int textWidth(const std::string& s) { return stb_easy_font_width(const_cast<char*>(s.c_str())) * kTextScale; }

struct Atlas {
    std::string title;
    sprig::FrameList frames;
    sprig::Image texture;
};

// Returns false only if the file can't be opened; an empty file succeeds with an empty string,
// leaving the parser or decoder to judge it.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string keyText, outPath;
    std::vector<std::string> plists;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The i + 1 < argc test protects argv[++i]. A repeated option overwrites the earlier
        // value.
        if (a == "--key" && i + 1 < argc) keyText = argv[++i];
        else if (a == "--out" && i + 1 < argc) outPath = argv[++i];
        else plists.push_back(a);
    }
    if (keyText.empty() || outPath.empty() || plists.empty()) {
        std::cerr << "usage: contact_sheet --key K0,K1,K2,K3 --out sheet.png atlas.plist...\n";
        return 1;
    }
    sprig::AtlasKey key;
    std::string error;
    if (!bop42tools::parseAtlasKey(keyText, key, error)) {
        std::cerr << "contact_sheet: " << error << "\n";
        return 1;
    }
    std::vector<Atlas> atlases;
    for (const std::string& path : plists) {
        Atlas atlas;
        std::string xml, blob;
        // readFile doesn't set error, so an empty message is reported as "cannot read". The first
        // failure ends the run before any output is written.
        if (!readFile(path, xml) || !sprig::parseFrameList(xml, atlas.frames, error)) {
            std::cerr << "contact_sheet: " << path << ": " << (error.empty() ? "cannot read" : error) << "\n";
            return 1;
        }
        // Keeps the trailing slash, so the texture is looked up beside its plist. With no slash,
        // npos + 1 wraps to 0 and dir is empty, which leaves the path relative to the working
        // directory.
        std::string dir = path.substr(0, path.find_last_of('/') + 1);
        std::string texPath = dir + atlas.frames.textureFileName;
        if (!readFile(texPath, blob) ||
            !sprig::decodeAtlasContainer(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size(), key,
                                         atlas.texture, error)) {
            std::cerr << "contact_sheet: " << texPath << ": " << (error.empty() ? "cannot read" : error) << "\n";
            return 1;
        }
        atlas.title = path.substr(dir.size()) + "  (" + std::to_string(atlas.texture.width) + "x" +
                      std::to_string(atlas.texture.height) + ", " + std::to_string(atlas.frames.frames.size()) + " frames)";
        atlases.push_back(std::move(atlas));
    }

    // First pass lays out, second pass draws.
    struct Placed { const Atlas* atlas; const sprig::FrameListEntry* frame; int x, y, cellW; };
    // Entries point into atlases, so that vector must not grow or be modified from here until
    // drawing ends.
    std::vector<Placed> placed;
    std::vector<std::pair<int, std::string>> headings;
    int y = kMargin;
    for (const Atlas& atlas : atlases) {
        headings.push_back({y, atlas.title});
        y += 12 * kTextScale + kMargin;
        int x = kMargin, rowH = 0;
        for (const sprig::FrameListEntry& f : atlas.frames.frames) {
            int w = static_cast<int>(f.rect.size.width), h = static_cast<int>(f.rect.size.height);
            std::string label = f.name + " " + std::to_string(w) + "x" + std::to_string(h);
            int cellW = std::max(w, textWidth(label)) + 8;
            int cellH = h + 12 * kTextScale + 12;
            // Wraps when the cell would pass 1586. With 500-wide cells, x runs 14, 528, 1042, and
            // the fourth at 1556 moves down. The x > kMargin test stops an oversized first cell
            // from leaving an empty row; drawing clips whatever overruns the sheet.
            if (x + cellW > kSheetWidth - kMargin && x > kMargin) {
                x = kMargin;
                y += rowH + kMargin;
                rowH = 0;
            }
            placed.push_back({&atlas, &f, x, y, cellW});
            x += cellW + kMargin;
            rowH = std::max(rowH, cellH);
        }
        // Closes the last row, which the wrap branch never does. After the final atlas, y is the
        // full sheet height, bottom margin included.
        y += rowH + kMargin * 3;
    }
    Canvas c;
    c.img.width = kSheetWidth;
    c.img.height = y;
    // The cast comes first so the whole product is computed in size_t rather than int.
    c.img.rgba.assign(static_cast<std::size_t>(c.img.width) * c.img.height * 4, 255);
    c.fillRect(0, 0, c.img.width, c.img.height, 0x2b2440);
    for (const auto& [hy, title] : headings) c.text(kMargin, hy, title, 0xffcf3f);
    for (const Placed& p : placed) {
        int w = static_cast<int>(p.frame->rect.size.width), h = static_cast<int>(p.frame->rect.size.height);
        // Eight-pixel checker tiles, cut short at the frame's edge: a width of 20 gives 8, 8 and
        // 4. They must be painted before the blend, which mixes the frame into them.
        for (int ty = 0; ty < h; ty += 8)
            for (int tx = 0; tx < w; tx += 8)
                c.fillRect(p.x + tx, p.y + ty, std::min(8, w - tx), std::min(8, h - ty),
                           ((tx / 8 + ty / 8) % 2) ? 0x9fd6f5 : 0xb9e3fa);
        c.blend(p.x, p.y, p.atlas->texture, static_cast<int>(p.frame->rect.origin.x),
                static_cast<int>(p.frame->rect.origin.y), w, h);
        // Must match the label measured in the layout pass, since the cell width was reserved from
        // that text.
        c.text(p.x, p.y + h + 6, p.frame->name + " " + std::to_string(w) + "x" + std::to_string(h), 0xffffff);
    }
    if (std::string reason; !sprig::writePng(outPath, c.img, reason)) {
        std::cerr << "contact_sheet: cannot write " << outPath << ": " << reason << "\n";
        return 1;
    }
    std::cout << "contact_sheet: wrote " << outPath << " (" << placed.size() << " frames)\n";
    return 0;
}
