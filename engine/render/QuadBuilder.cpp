/*
 * Turns a local rectangle into one tinted, textured quad in world space and appends it to the
 * render list.
 */
#include "engine/render/QuadBuilder.h"

#include <cmath>

namespace sprig {

void addQuad(RenderList& list, const AffineTransform& toWorld, const Rect& local, TextureId texture, float u0, float v0,
             float u1, float v1, const Color3B& color, float opacity) {
    // Rounded before the test, so an opacity of 0.001 (0.255 of 255) adds no quad.
    const float alpha = std::round(opacity * 255.0f);
    if (alpha <= 0.0f) return;
    RenderQuad q;
    q.texture = texture;
    const Vec2 bl = toWorld.apply({local.getMinX(), local.getMinY()});
    const Vec2 br = toWorld.apply({local.getMaxX(), local.getMinY()});
    const Vec2 tr = toWorld.apply({local.getMaxX(), local.getMaxY()});
    const Vec2 tl = toWorld.apply({local.getMinX(), local.getMaxY()});
    // Corners run from the bottom left through bottom right; v0 belongs to the top edge.
    q.corners[0] = {bl.x, bl.y, u0, v1};
    q.corners[1] = {br.x, br.y, u1, v1};
    q.corners[2] = {tr.x, tr.y, u1, v0};
    q.corners[3] = {tl.x, tl.y, u0, v0};
    q.r = color.r;
    q.g = color.g;
    q.b = color.b;
    // Opacity above 1 is capped, since 383 would not fit a byte.
    q.a = static_cast<std::uint8_t>(alpha > 255.0f ? 255.0f : alpha);
    list.quads.push_back(q);
}

}  // namespace sprig
