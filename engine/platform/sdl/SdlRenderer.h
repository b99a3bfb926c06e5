#pragma once
// Draws render lists with an SDL_Renderer (a window's or an offscreen surface's) and owns the textures.
// A software renderer gets each rectangular quad as one rectangle copy (whole, and several times faster
// than its triangles); an accelerated one gets batches of triangles.
#include <SDL.h>

#include <vector>

#include "engine/base/Image.h"
#include "engine/platform/common/TextureTable.h"
#include "engine/render/RenderList.h"

namespace sprig {

struct QuadCopy;

class SdlRenderer {
public:
    // Takes ownership of `renderer`. `frameWidth` x `frameHeight` fixes the aspect ratio of the picture.
    SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    TextureId createTexture(const Image& image);
    void destroyTexture(TextureId id);

    // Draws the list letterboxed into the largest rectangle of the frame's aspect ratio that fits the
    // output, the bars (if any) black. Does not present.
    void draw(const RenderList& list);
    // Draws the list into an offscreen target of exactly the frame size and reads it back (RGBA, top down).
    bool drawToImage(const RenderList& list, Image& out);
    // Reads the whole current output back (for a software surface: what draw() left there).
    bool readOutput(Image& out);

    // Where the picture sits in the current output, in output pixels.
    SDL_Rect viewport() const;
    SDL_Renderer* sdl() const { return renderer_; }

private:
    struct Texture {
        SDL_Texture* sdl = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // every pixel fully covering: copied without blending when the quad is opaque
    };

    void drawInto(const RenderList& list, const SDL_Rect& viewport);
    const Texture* textureOf(const RenderQuad& quad);
    void copyQuad(const RenderQuad& quad, const Texture& texture, const QuadCopy& copy);
    void addTriangles(const RenderQuad& quad, float sx, float sy, float dh);
    void flush(SDL_Texture* texture);
    bool readPixels(int w, int h, Image& out);

    SDL_Renderer* renderer_;
    int frameWidth_;
    int frameHeight_;
    bool software_ = false;           // copies rectangles instead of drawing triangles
    Texture white_;                   // texture 0: solid colour quads
    SDL_Texture* capture_ = nullptr;  // render target for drawToImage, made on first use
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;  // 0: no limit
    TextureTable<Texture> textures_;
    std::vector<SDL_Vertex> vertices_;  // reused frame after frame
    std::vector<int> indices_;
};

}  // namespace sprig
