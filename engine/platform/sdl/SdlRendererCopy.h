#pragma once
// A quad of a render list as one rectangle copy (SDL_RenderCopyExF): which texels, where in the output, turned
// how far and mirrored which way. Software renderers draw copies whole and fast, where their triangle path
// splits large scaled pictures into offset strips and costs several times more.
#include <SDL.h>

#include "engine/render/RenderList.h"

namespace sprig {

struct QuadCopy {
    SDL_Rect source{0, 0, 0, 0};     // texels
    SDL_FRect dest{0, 0, 0, 0};      // output pixels before the turn; its edges lie on whole pixels
    double angle = 0;                // degrees clockwise about the centre of `dest`
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

// Where the render list's design units land in the output: x' = x * scaleX, y' = (designHeight - y) * scaleY.
struct OutputMapping {
    float scaleX = 1, scaleY = 1;
    float designHeight = 0;
};

// False when the quad is not a rectangle on screen (a skewed picture) or covers no pixel; such a quad is
// drawn as triangles or not at all. Edges are rounded to the nearest pixel the same way for every quad, so
// quads that share an edge in design units share it on screen: no gap, no overlap.
bool quadAsCopy(const RenderQuad& quad, int textureWidth, int textureHeight, const OutputMapping& mapping,
                QuadCopy& out);

}  // namespace sprig
