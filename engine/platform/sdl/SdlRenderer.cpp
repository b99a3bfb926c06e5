/*
 * Draws lists of textured quads through an SDL_Renderer and reads frames back as RGBA. draw() fits
 * the picture into the output and passes its rectangle to drawInto(), which drawToImage() also
 * uses on an offscreen target of the frame's size. On the software renderer a quad that
 * quadAsCopy() accepts is copied directly; other quads become triangles, gathered until the
 * texture changes. Both paths share the textures' blend and modulation state, so each sets it
 * before drawing.
 */
#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlRendererCopy.h"

namespace sprig {
namespace {

// Textures and the offscreen surface share one 32-bit layout, so the software renderer blits them
// without a format conversion.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Texture* makeTexture(SDL_Renderer* renderer, int w, int h, int access) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, kPixelFormat, access, w, h);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

// Looks at the fourth byte of each RGBA pixel, the alpha; a single 254 is enough to make
// copyQuad() blend the texture.
bool fullyOpaque(const Image& image) {
    const std::size_t n = static_cast<std::size_t>(image.width) * image.height * 4;
    for (std::size_t i = 3; i < n; i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

}  // namespace

// Takes over the renderer, which the destructor destroys. The frame size is kept at 1 or more
// because viewport() divides by it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight)
    : renderer_(renderer), frameWidth_(std::max(1, frameWidth)), frameHeight_(std::max(1, frameHeight)) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // One white pixel tinted by a quad's colour gives that plain colour, so quads without a
    // texture need no drawing path of their own.
    white_.sdl = makeTexture(renderer_, 1, 1, SDL_TEXTUREACCESS_STATIC);
    if (white_.sdl) {
        const Uint32 pixel = 0xffffffffu;
        SDL_UpdateTexture(white_.sdl, nullptr, &pixel, 4);
        white_.width = white_.height = 1;
        white_.opaque = true;
    }
}

SdlRenderer::~SdlRenderer() {
    // SDL_DestroyRenderer also frees the renderer's textures, so they have to go first; afterwards
    // these pointers would dangle.
    textures_.forEach([](Texture& texture) { SDL_DestroyTexture(texture.sdl); });
    if (capture_) SDL_DestroyTexture(capture_);
    if (white_.sdl) SDL_DestroyTexture(white_.sdl);
    SDL_DestroyRenderer(renderer_);
}

// Returns 0 on failure. textureOf() maps 0 to white_, so a quad drawn with that id appears in its
// plain colour.
TextureId SdlRenderer::createTexture(const Image& image) {
    if (!TextureTable<Texture>::canUpload(image, maxTextureWidth_, maxTextureHeight_)) return 0;
    SDL_Texture* texture = makeTexture(renderer_, image.width, image.height, SDL_TEXTUREACCESS_STATIC);
    if (!texture) {
        TextureTable<Texture>::refused(image, SDL_GetError());
        return 0;
    }
    {
        // The converted pixels live only as long as the upload.
        std::vector<std::uint32_t> converted(static_cast<std::size_t>(image.width) * image.height);
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                          kPixelFormat, converted.data(), image.width * 4);
        SDL_UpdateTexture(texture, nullptr, converted.data(), image.width * 4);
    }
    return textures_.add(Texture{texture, image.width, image.height, fullyOpaque(image)});
}

void SdlRenderer::destroyTexture(TextureId id) {
    if (auto texture = textures_.remove(id)) SDL_DestroyTexture(texture->sdl);
}

SDL_Rect SdlRenderer::viewport() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The largest rectangle of the frame's aspect ratio that fits, centred.
    SDL_Rect r{0, 0, ow, oh};
    // Compares the two aspect ratios by cross-multiplying, in 64 bits so that large sizes cannot
    // overflow. A 540x960 frame in a 1000x960 output: 960000 > 518400, so the width becomes 540
    // and x 230. In a 540x1200 output the height becomes 960 and y 120.
    if (static_cast<long long>(ow) * frameHeight_ > static_cast<long long>(oh) * frameWidth_) {
        r.w = static_cast<int>(std::lround(static_cast<double>(oh) * frameWidth_ / frameHeight_));
        r.x = (ow - r.w) / 2;
    } else {
        r.h = static_cast<int>(std::lround(static_cast<double>(ow) * frameHeight_ / frameWidth_));
        r.y = (oh - r.h) / 2;
    }
    return r;
}

void SdlRenderer::draw(const RenderList& list) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Rect vp = viewport();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (vp.x > 0 || vp.y > 0 || vp.w < ow || vp.h < oh) {
        // Bars beside or above the picture.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    drawInto(list, vp);
}

// The result for id 0 is the address of white_ itself, by which copyQuad() recognises it.
// drawInto() skips a quad whose result is null.
const SdlRenderer::Texture* SdlRenderer::textureOf(const RenderQuad& quad) {
    return quad.texture == 0 ? &white_ : textures_.find(quad.texture);
}

void SdlRenderer::drawInto(const RenderList& list, const SDL_Rect& vp) {
    SDL_RenderSetViewport(renderer_, &vp);
    // SDL takes clip rectangles and drawing positions relative to the viewport, so this starts at
    // 0,0 and not at vp.x, vp.y.
    const SDL_Rect local{0, 0, vp.w, vp.h};
    SDL_RenderSetClipRect(renderer_, &local);
    // The clear colour is opaque: it replaces what is there, no blending needed.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, list.clearR, list.clearG, list.clearB, 255);
    SDL_RenderFillRect(renderer_, &local);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    // A list without a design size is drawn one unit to a pixel, which also avoids dividing by
    // zero.
    const float dw = list.designWidth > 0 ? list.designWidth : static_cast<float>(vp.w);
    const float dh = list.designHeight > 0 ? list.designHeight : static_cast<float>(vp.h);
    const OutputMapping mapping{static_cast<float>(vp.w) / dw, static_cast<float>(vp.h) / dh, dh};

    // Consecutive triangle quads with the same texture go out in one call.
    SDL_Texture* batch = nullptr;
    vertices_.clear();
    indices_.clear();
    for (const RenderQuad& quad : list.quads) {
        const Texture* texture = textureOf(quad);
        // Skipped before the batch is touched, so an invisible quad between two of the same
        // texture does not split their call.
        if (!texture || !texture->sdl || quad.a == 0) continue;
        QuadCopy copy;
        if (software_ && quadAsCopy(quad, texture->width, texture->height, mapping, copy)) {
            // The waiting triangles come earlier in the list and must be painted before this copy,
            // or they would cover it.
            flush(batch);
            batch = nullptr;
            copyQuad(quad, *texture, copy);
            continue;
        }
        // Quads are not sorted by texture, since later ones must land on top: textures A, A, B, A
        // take three calls.
        if (texture->sdl != batch) {
            flush(batch);
            batch = texture->sdl;
        }
        addTriangles(quad, mapping.scaleX, mapping.scaleY, dh);
    }
    // The last batch has no following quad to send it out.
    flush(batch);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
}

void SdlRenderer::copyQuad(const RenderQuad& quad, const Texture& texture, const QuadCopy& copy) {
    const bool straight = copy.angle == 0.0 && copy.flip == SDL_FLIP_NONE;
    const bool covering = texture.opaque && quad.a == 255;
    // An unturned white quad is a solid rectangle, so it is filled without sampling a texture.
    // Blending is needed only if its alpha is below 255.
    if (&texture == &white_ && straight) {
        SDL_SetRenderDrawBlendMode(renderer_, covering ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, quad.r, quad.g, quad.b, quad.a);
        SDL_RenderFillRectF(renderer_, &copy.dest);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    // A turned copy leaves transparent corners around the picture: those always blend.
    SDL_SetTextureBlendMode(texture.sdl, covering && straight ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture.sdl, quad.r, quad.g, quad.b);
    SDL_SetTextureAlphaMod(texture.sdl, quad.a);
    // The null centre makes SDL turn the copy about the middle of dest.
    SDL_RenderCopyExF(renderer_, texture.sdl, &copy.source, &copy.dest, copy.angle, nullptr, copy.flip);
}

// Scales the corners to pixels and turns y over: with dh 960 and sy 0.5, a corner at y 900 lands
// at 30 from the top.
void SdlRenderer::addTriangles(const RenderQuad& quad, float sx, float sy, float dh) {
    // All four corners carry the quad's one colour: the software renderer must never see a large
    // textured triangle with differing vertex colours.
    const SDL_Color colour{quad.r, quad.g, quad.b, quad.a};
    const int base = static_cast<int>(vertices_.size());
    for (const RenderVertex& c : quad.corners) {
        SDL_Vertex v;
        v.position = SDL_FPoint{c.x * sx, (dh - c.y) * sy};
        v.color = colour;
        v.tex_coord = SDL_FPoint{c.u, c.v};
        vertices_.push_back(v);
    }
    // Splits the quad along the diagonal from corner 0 to 2, so the corners must run around its
    // outline. The second quad of a batch has base 4 and adds 4, 5, 6, 4, 6, 7.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k : order) indices_.push_back(base + k);
}

// The first call of a pass comes with a null texture and no vertices, and draws nothing.
void SdlRenderer::flush(SDL_Texture* texture) {
    if (!vertices_.empty() && texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // copyQuad() may have left a tint on this texture; here the colour is already in the
        // vertices and would be multiplied by it.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

// Draws the list again at the frame's size, whatever size the window has. The target is made on
// first use and kept for later calls.
bool SdlRenderer::drawToImage(const RenderList& list, Image& out) {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    if (!capture_) {
        capture_ = makeTexture(renderer_, frameWidth_, frameHeight_, SDL_TEXTUREACCESS_TARGET);
        if (!capture_) {
            log("TEXTURE: cannot make a %dx%d screenshot target: %s", frameWidth_, frameHeight_, SDL_GetError());
            return false;
        }
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, capture_) != 0) return false;
    drawInto(list, SDL_Rect{0, 0, frameWidth_, frameHeight_});
    // Reading works on the current target, so it has to come before the previous one is put back.
    const bool ok = readPixels(frameWidth_, frameHeight_, out);
    SDL_SetRenderTarget(renderer_, previous);
    return ok;
}

bool SdlRenderer::readOutput(Image& out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    return readPixels(w, h, out);
}

// The image is resized before the read, so after a failure it has the new size but no valid
// picture; use it only when this returns true.
bool SdlRenderer::readPixels(int w, int h, Image& out) {
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
        log("TEXTURE: cannot read the frame back: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace sprig
