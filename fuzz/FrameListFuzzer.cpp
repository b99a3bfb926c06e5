// Any bytes as a frame list: never a crash, and a list that reads back is one the writer gives again
// exactly (the atlas tool writes what the game reads).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/FrameList.h"

namespace {

// Numbers are compared with ==, with no tolerance, so a digit the writer rounds away counts as a
// changed frame.
bool sameEntry(const sprig::FrameListEntry& a, const sprig::FrameListEntry& b) {
    return a.name == b.name && a.rect.origin.x == b.rect.origin.x && a.rect.origin.y == b.rect.origin.y &&
           a.rect.size.width == b.rect.size.width && a.rect.size.height == b.rect.size.height &&
           a.rotated == b.rotated && a.offset.x == b.offset.x && a.offset.y == b.offset.y &&
           a.sourceSize.width == b.sourceSize.width && a.sourceSize.height == b.sourceSize.height;
}

// Aborting is what makes the fuzzer stop and keep the input. The detail is printed through
// c_str(), so it ends at the first NUL byte even when the input goes on.
[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "frame list: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    sprig::FrameList list;
    std::string error;
    // Refusing the input is a normal result, as long as the parser has filled error, which starts
    // empty.
    if (!sprig::parseFrameList(xml, list, error)) {
        if (error.empty()) fail("refused without a reason", xml);
        return 0;
    }
    const std::string written = sprig::writeFrameList(list);
    sprig::FrameList again;
    if (!sprig::parseFrameList(written, again, error)) fail("its own output does not read back", error);
    // The frame counts are compared before the loop below, which walks list.frames and uses the
    // same index in again.frames; a shorter second list would be read past its end.
    if (again.textureFileName != list.textureFileName || again.textureSize.width != list.textureSize.width ||
        again.textureSize.height != list.textureSize.height || again.frames.size() != list.frames.size())
        fail("metadata or frame count changed on the way back", written);
    for (std::size_t i = 0; i < list.frames.size(); ++i) {
        if (!sameEntry(list.frames[i], again.frames[i])) fail("a frame changed on the way back", list.frames[i].name);
    }
    return 0;
}
