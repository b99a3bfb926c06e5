#include "atlaspack/Packer.h"

#include <stb/stb_rect_pack.h>

namespace bop42tools {

namespace {

bool tryPack(std::vector<PackItem>& items, int padding, int width, int height) {
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
    stbrp_context context;
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
    std::vector<stbrp_rect> rects(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // The gap lies right of and below each frame; the texture edge needs none.
        rects[i].w = items[i].width + padding;
        rects[i].h = items[i].height + padding;
    }
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) return false;
    for (const stbrp_rect& r : rects) {
        items[static_cast<std::size_t>(r.id)].x = r.x;
        items[static_cast<std::size_t>(r.id)].y = r.y;
    }
    return true;
}

}  // namespace

bool packFrames(std::vector<PackItem>& items, int padding, int maxSide, PackResult& result, std::string& error) {
    long long area = 0;
    for (const PackItem& item : items) {
        if (item.width <= 0 || item.height <= 0 || item.width + padding > maxSide || item.height + padding > maxSide) {
            error = "a frame of " + std::to_string(item.width) + "x" + std::to_string(item.height) +
                    " cannot go on a texture of at most " + std::to_string(maxSide);
            return false;
        }
        area += static_cast<long long>(item.width + padding) * (item.height + padding);
    }
    // Grow the texture in power-of-two steps, width first, until everything fits.
    for (int height = 16; height <= maxSide; height *= 2) {
        for (int width = height; width <= maxSide && width <= height * 2; width *= 2) {
            if (static_cast<long long>(width) * height < area) continue;
            if (tryPack(items, padding, width, height)) {
                result.width = width;
                result.height = height;
                return true;
            }
        }
    }
    error = "the frames do not fit on a " + std::to_string(maxSide) + "x" + std::to_string(maxSide) + " texture";
    return false;
}

}  // namespace bop42tools
