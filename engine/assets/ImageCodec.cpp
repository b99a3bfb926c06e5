/*
 * Turns encoded picture bytes into RGBA images, and images into PNG bytes or files, with stb doing
 * the format work. decodeImage reads the dimensions first and the pixels second, then copies stb's
 * buffer into the Image. writePng hands writeWholeFile the complete bytes from encodePng, so a
 * failed encoding never reaches the file.
 */
#include "engine/assets/ImageCodec.h"

// The implementations come from the system's libstb.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/base/OutputFile.h"

namespace sprig {
namespace {

bool validImage(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

// The PNG writer's callback: `context` is the output vector, and bytes are added at its end so
// that repeated calls join up.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

std::string stbReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown";
}

}  // namespace

bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    out = Image{};
    if (!data || size == 0) {
        error = "no image data";
        return false;
    }
    // stb takes the length as an int, so a larger size would be changed by the cast below.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "image data too large";
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        error = "not a picture this engine reads (" + stbReason() + ")";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kImageMaxDimension || height > kImageMaxDimension) {
        error = "bad dimensions " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    int w = 0, h = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        error = "cannot decode (" + stbReason() + ")";
        return false;
    }
    // The limit was checked on the first call's dimensions only, so the decoded ones must equal
    // them. stb's buffer is freed on this path as well.
    if (w != width || h != height) {
        stbi_image_free(pixels);
        error = "bad dimensions " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    out.width = w;
    out.height = h;
    // Four bytes per pixel whatever `channels` says: that reports the source's count, not the
    // requested one.
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& out) {
    out.clear();
    // The row stride, width * 4, is passed as an int and must not overflow.
    if (!validImage(image) || image.width > std::numeric_limits<int>::max() / 4) return false;
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        out.clear();
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const Image& image, std::string& reason) {
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image, bytes)) {
        reason = "the image is empty or its pixels do not match its size";
        return false;
    }
    return writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reason);
}

}  // namespace sprig
