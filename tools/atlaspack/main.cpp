// atlaspack: packs the pictures of one atlas into the game's frame list and sealed texture.
//
//   atlaspack --key 0x..,0x..,0x..,0x.. --list frames.txt --out-dir Resources/image/JumpGame --name GameObject
//
// frames.txt holds one frame a line: the frame name, a tab, the PNG file at design size, and optionally
// more tabs and PNG files of the same picture drawn at 2x, 3x, ... (every line lists the same number).
// The tool writes <name>.plist (texture name "<name>.pvr.ccz", frames in design units) and
// <name>.pvr.ccz, plus <name>@2x.pvr.ccz, ... for the sharper copies: each is the design-size texture's
// layout with every position and size multiplied by its density, so the one frame list serves them all.
// The same inputs always give the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "atlaspack/KeyArg.h"
#include "atlaspack/Packer.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/assets/FrameList.h"
#include "engine/assets/ImageCodec.h"

namespace {

// In design pixels. The layout is multiplied for the sharper copies, so at 2x the gap becomes 4.
constexpr int kPadding = 2;
// Limits the design-size texture only: a full side of 2048 becomes 4096 at 2x.
constexpr int kMaxSide = 2048;

// One line of the list. images grows in step with paths, and images[0] gives the size used for
// packing and for the frame list.
struct Frame {
    std::string name;
    std::vector<std::string> paths;   // [0] design size, [d - 1] density d
    std::vector<sprig::Image> images;
};

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        // Empty parts are kept, so a doubled or trailing tab shows up: "a" and a tab give "a" and
        // "", which main rejects.
        parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return parts;
        start = tab + 1;
    }
}

int fail(const std::string& message) {
    std::cerr << "atlaspack: " << message << "\n";
    return 1;
}

// The picture decoded as the game decodes its own: the engine's ImageCodec, its limits and its reasons.
bool loadPng(const std::string& path, sprig::Image& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // A stream that did not open yields no bytes, so the open check can wait until after this; the
    // decoder needs the whole file in memory.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason = in.is_open() ? "" : "cannot open the file";
    // reason is filled either above or by the decoder, so both kinds of failure share one message.
    if (reason.empty() && sprig::decodeImage(bytes.data(), bytes.size(), out, reason)) return true;
    error = path + ": cannot read the picture (" + reason + ")";
    return false;
}

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Writing to a stream that did not open sets its error state, so that failure is reported here
    // too.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string keyText, listPath, outDir, name;
    // Options come in pairs. The bound stops before a last flag without a value; a required one
    // not given elsewhere stays empty and ends in the usage message.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--key") keyText = argv[i + 1];
        else if (flag == "--list") listPath = argv[i + 1];
        else if (flag == "--out-dir") outDir = argv[i + 1];
        else if (flag == "--name") name = argv[i + 1];
        else return fail("unknown option " + flag);
    }
    if (keyText.empty() || listPath.empty() || outDir.empty() || name.empty())
        return fail("usage: atlaspack --key K0,K1,K2,K3 --list frames.txt --out-dir DIR --name ATLAS");

    sprig::AtlasKey key;
    std::string error;
    // Done before any picture is read, so a bad key costs no decoding.
    if (!bop42tools::parseAtlasKey(keyText, key, error)) return fail(error);

    std::ifstream list(listPath);
    if (!list) return fail(listPath + ": cannot open the frame list");
    std::vector<Frame> frames;
    std::string line;
    int lineNo = 0;
    while (std::getline(list, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts = splitTabs(line);
        const std::string where = listPath + ":" + std::to_string(lineNo) + ": ";
        bool blank = false;
        for (const std::string& p : parts) blank = blank || p.empty();
        if (parts.size() < 2 || blank) return fail(where + "expected \"name<TAB>file[<TAB>file@2x...]\"");
        Frame frame{parts[0], std::vector<std::string>(parts.begin() + 1, parts.end()), {}};
        // The first frame sets the count. The texture loop below relies on it when it takes
        // images[d] from every frame.
        if (!frames.empty() && frame.paths.size() != frames.front().paths.size())
            return fail(where + "every line lists the same number of densities");
        // Unique names also leave the sort below a single possible order.
        for (const Frame& other : frames)
            if (other.name == frame.name) return fail(listPath + ": frame " + frame.name + " is listed twice");
        for (std::size_t d = 0; d < frame.paths.size(); ++d) {
            sprig::Image image;
            if (!loadPng(frame.paths[d], image, error)) return fail(error);
            const int density = static_cast<int>(d) + 1;
            // In the first round images is still empty, and d > 0 keeps it from being read. A
            // 30x20 design picture needs exactly 60x40 at 2x, because the one layout is scaled by
            // whole factors.
            if (d > 0 && (image.width != frame.images[0].width * density || image.height != frame.images[0].height * density))
                return fail(frame.paths[d] + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                            " is not " + std::to_string(density) + " times " + frame.paths[0]);
            frame.images.push_back(std::move(image));
        }
        frames.push_back(std::move(frame));
    }
    if (frames.empty()) return fail(listPath + ": no frames");
    // Makes the result independent of the order of lines in the list. It has to come before
    // packing, since items is built from this order.
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });

    std::vector<bop42tools::PackItem> items;
    // From here on items[i] belongs to frames[i]. packFrames fills in x and y and keeps the order,
    // so neither vector may be reordered.
    for (const Frame& f : frames) items.push_back({f.images[0].width, f.images[0].height, 0, 0});
    bop42tools::PackResult packed;
    if (!bop42tools::packFrames(items, kPadding, kMaxSide, packed, error)) return fail(name + ": " + error);

    sprig::FrameList frameList;
    frameList.textureFileName = name + ".pvr.ccz";
    frameList.textureSize = sprig::Size(static_cast<float>(packed.width), static_cast<float>(packed.height));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const sprig::Image& img = frames[i].images[0];
        sprig::FrameListEntry entry;
        entry.name = frames[i].name;
        // The rect leaves out the padding, which counts only while packing.
        entry.rect = sprig::Rect(static_cast<float>(items[i].x), static_cast<float>(items[i].y),
                                 static_cast<float>(img.width), static_cast<float>(img.height));
        // Pictures are packed untrimmed, so the source size equals the size of the rect.
        entry.sourceSize = sprig::Size(static_cast<float>(img.width), static_cast<float>(img.height));
        frameList.frames.push_back(entry);
    }
    const std::string base = outDir + "/" + name;
    const std::string plist = sprig::writeFrameList(frameList);
    if (!writeFile(base + ".plist", plist.data(), plist.size())) return fail(base + ".plist: cannot write");

    const std::size_t densities = frames.front().paths.size();
    for (std::size_t d = 0; d < densities; ++d) {
        const int density = static_cast<int>(d) + 1;
        sprig::Image texture;
        texture.width = packed.width * density;
        texture.height = packed.height * density;
        // Zero bytes leave the gaps and the unused space transparent.
        texture.rgba.assign(static_cast<std::size_t>(texture.width) * texture.height * 4, 0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const sprig::Image& img = frames[i].images[d];
            // Copied row by row, because the texture's rows can be longer than the picture's. With
            // a frame at (34, 10) and density 2, row 5 starts at (68, 25).
            for (int y = 0; y < img.height; ++y)
                std::copy_n(img.pixel(0, y), static_cast<std::size_t>(img.width) * 4,
                            texture.pixel(items[i].x * density, items[i].y * density + y));
        }
        std::vector<std::uint8_t> sealed;
        // The nonce is derived from the texture instead of drawn at random, which keeps the output
        // the same from run to run.
        if (!sprig::encodeAtlasContainer(texture, key, sprig::atlasNonceFor(texture), sealed, error))
            return fail(name + ": cannot seal the texture: " + error);
        // Density 1 takes the bare name, the one stored in the frame list; density 2 adds @2x
        // before the extension.
        const std::string file = density == 1 ? base + ".pvr.ccz" : base + "@" + std::to_string(density) + "x.pvr.ccz";
        if (!writeFile(file, sealed.data(), sealed.size())) return fail(file + ": cannot write");
    }
    std::cout << "atlaspack: " << name << ": " << frames.size() << " frames on " << packed.width << "x"
              << packed.height << " design units, " << densities << " densities\n";
    return 0;
}
