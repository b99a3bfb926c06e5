#pragma once
// An upright rectangle as the renderer takes it: corners from (x0, y0) to (x1, y1) in design units, the
// whole texture (or none) stretched over it the right way up.
#include "engine/render/RenderList.h"

namespace bop42test {

inline sprig::RenderQuad quad(float x0, float y0, float x1, float y1, sprig::TextureId texture = 0) {
    sprig::RenderQuad q;
    q.texture = texture;
    q.corners[0] = {x0, y0, 0, 1};
    q.corners[1] = {x1, y0, 1, 1};
    q.corners[2] = {x1, y1, 1, 0};
    q.corners[3] = {x0, y1, 0, 0};
    return q;
}

}  // namespace bop42test
