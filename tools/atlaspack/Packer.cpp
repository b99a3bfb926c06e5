#include "atlaspack/Packer.h"

#include <algorithm>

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
    // For each power-of-two width, the lowest height (in steps of 8) that takes every frame; the
    // smallest area wins, the narrower texture on a tie. The packs are tried on a copy so the winner's
    // places are the ones kept.
    constexpr int kHeightStep = 8;
    long long bestArea = -1;
    std::vector<PackItem> best;
    for (int width = 16; width <= maxSide; width *= 2) {
        const int lowest = static_cast<int>(std::max<long long>(kHeightStep, (area + width - 1) / width));
        for (int height = (lowest + kHeightStep - 1) / kHeightStep * kHeightStep; height <= maxSide;
             height += kHeightStep) {
            if (bestArea >= 0 && static_cast<long long>(width) * height >= bestArea) break;
            std::vector<PackItem> trial = items;
            if (tryPack(trial, padding, width, height)) {
                bestArea = static_cast<long long>(width) * height;
                best = std::move(trial);
                result.width = width;
                result.height = height;
                break;
            }
        }
    }
    if (bestArea >= 0) {
        items = std::move(best);
        return true;
    }
    error = "the frames do not fit on a " + std::to_string(maxSide) + "x" + std::to_string(maxSide) + " texture";
    return false;
}

}  // namespace bop42tools
