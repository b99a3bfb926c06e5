#pragma once
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderList.h"

namespace sprig {

// Appends one quad covering `local` (node coordinates) transformed to the world, with texture
// coordinates u0,v0 (top-left) to u1,v1 (bottom-right).
void addQuad(RenderList& list, const AffineTransform& toWorld, const Rect& local, TextureId texture, float u0, float v0,
             float u1, float v1, const Color3B& color, float opacity);

}  // namespace sprig
