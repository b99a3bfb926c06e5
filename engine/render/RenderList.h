#pragma once
// What the scene graph hands to the platform each drawn frame: textured quads in design units,
// in drawing order. The list is reused frame after frame, so drawing allocates nothing once warm.
#include <cstdint>
#include <vector>

namespace sprig {

using TextureId = std::uint32_t;  // 0 means "no texture": the quad is a solid colour

struct RenderVertex {
    float x, y;          // design units, origin bottom-left of the visible area, y up
    float u, v;          // texture coordinates 0..1, v = 0 at the top row of the image
};

struct RenderQuad {
    TextureId texture = 0;
    RenderVertex corners[4];  // bottom-left, bottom-right, top-right, top-left
    std::uint8_t r = 255, g = 255, b = 255, a = 255;  // one colour for the whole quad
};

struct RenderList {
    std::uint8_t clearR = 0, clearG = 0, clearB = 0;
    float designWidth = 0, designHeight = 0;  // the visible area the quads are laid out in
    std::vector<RenderQuad> quads;

    void reset(float w, float h) { designWidth = w; designHeight = h; quads.clear(); }
};

}  // namespace sprig
