/*
 * The constructor turns a render list into ready-made SDL copies, and draw() replays them through
 * a software renderer that paints into surface_. Pictures become textures first, then quads become
 * entries of sprites_ in list order, which is also the paint order. The constructor can stop early
 * with error_ set, so ok() must hold before draw() or picture() is called. picture() reads back
 * whatever the last draw() left.
 */
#include "PlainSdlFrame.h"

#include <algorithm>
#include <cmath>

namespace bop42bench {

PlainSdlFrame::PlainSdlFrame(const std::unordered_map<sprig::TextureId, sprig::Image>& pictures,
                             const sprig::RenderList& list, int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // A failed surface leaves renderer_ null too, so this one test covers both calls.
    if (!renderer_) {
        error_ = std::string("no software renderer: ") + SDL_GetError();
        return;
    }
    for (const auto& [id, image] : pictures) {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        // A picture without a texture gets no map entry, and the quads that use it are dropped
        // below, so sprites() can be less than the number of quads.
        if (!texture) continue;
        std::vector<Uint32> pixels(static_cast<std::size_t>(image.width) * image.height);
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), image.width * 4);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        textures_[id] = texture;
    }

    clearR_ = list.clearR, clearG_ = list.clearG, clearB_ = list.clearB;
    const float sx = static_cast<float>(width) / list.designWidth;
    const float sy = static_cast<float>(height) / list.designHeight;
    for (const sprig::RenderQuad& q : list.quads) {
        PlainSprite s;
        float x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            x[i] = q.corners[i].x * sx;
            // The list's y axis points up, SDL's points down. With a design height of 320 and a
            // frame height of 640, a corner at y 80 lands at (320 - 80) * 2 = 480.
            y[i] = (list.designHeight - q.corners[i].y) * sy;
        }
        s.r = q.r, s.g = q.g, s.b = q.b, s.a = q.a;
        if (q.texture != 0) {
            auto it = textures_.find(q.texture);
            if (it == textures_.end()) continue;
            s.texture = it->second;
            // The products are rounded because truncation would turn 63.9999 into texel 63 instead
            // of 64.
            const sprig::Image& image = pictures.at(q.texture);
            // corners: bottom-left (u0, v1), bottom-right (u1, v1), top-right, top-left (u0, v0)
            const int u0 = static_cast<int>(std::lround(q.corners[3].u * image.width));
            const int v0 = static_cast<int>(std::lround(q.corners[3].v * image.height));
            const int u1 = static_cast<int>(std::lround(q.corners[1].u * image.width));
            const int v1 = static_cast<int>(std::lround(q.corners[1].v * image.height));
            s.source = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
        }
        // A sprite turned by its rotation; mirrored (a negative scale) when its corners run the other way.
        const float ax = x[1] - x[0], ay = y[1] - y[0], bx = x[3] - x[0], by = y[3] - y[0];
        // On a y-down surface an upright quad has its bottom edge a = (w, 0) and its left edge b =
        // (0, -h), which gives -w * h. A positive product means that one axis is flipped.
        const bool mirrored = ax * by - ay * bx > 0;
        const float w = std::sqrt(ax * ax + ay * ay), h = std::sqrt(bx * bx + by * by);
        const float cx = (x[0] + x[2]) / 2, cy = (y[0] + y[2]) / 2;
        // SDL turns a copy about the centre of dest, so dest is the unturned box placed on the
        // quad's centre.
        s.dest = SDL_FRect{cx - w / 2, cy - h / 2, w, h};
        // Mirroring reverses the bottom edge, which would read as a half turn. Negating it first
        // makes a = (-w, 0) come out as angle 0 with a flip.
        s.angle = std::atan2(mirrored ? -ay : ay, mirrored ? -ax : ax) * 180.0 / M_PI;
        s.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        sprites_.push_back(s);
    }
}

// Textures go before their renderer, which would otherwise free them itself, and the surface goes
// last because the renderer draws into it.
PlainSdlFrame::~PlainSdlFrame() {
    for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void PlainSdlFrame::draw() {
    SDL_SetRenderDrawColor(renderer_, clearR_, clearG_, clearB_, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const PlainSprite& s : sprites_) {
        if (!s.texture) {
            SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
            SDL_RenderFillRectF(renderer_, &s.dest);
            continue;
        }
        // Colour and alpha modulation belong to the texture, not to the copy, so sprites that
        // share a texture must set them again each time.
        SDL_SetTextureColorMod(s.texture, s.r, s.g, s.b);
        SDL_SetTextureAlphaMod(s.texture, s.a);
        SDL_RenderCopyExF(renderer_, s.texture, &s.source, &s.dest, s.angle, nullptr, s.flip);
    }
    // SDL may queue render commands; the flush makes the painting happen inside draw().
    SDL_RenderFlush(renderer_);
}

sprig::Image PlainSdlFrame::picture() const {
    sprig::Image out;
    out.width = surface_->w;
    out.height = surface_->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    return out;
}

}  // namespace bop42bench
