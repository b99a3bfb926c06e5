#pragma once
// The reference for the engine's drawn frame: the same quads with the same pictures drawn by a plain SDL2
// program on its own software surface of the same size: a clear, then one SDL_RenderCopyExF per sprite.
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Image.h"
#include "engine/render/RenderList.h"

namespace bop42bench {

class PlainSdlFrame {
public:
    // Uploads `pictures` and works out each quad's copy once; draw() only issues the calls.
    PlainSdlFrame(const std::unordered_map<sprig::TextureId, sprig::Image>& pictures, const sprig::RenderList& list,
                  int width, int height);
    ~PlainSdlFrame();
    PlainSdlFrame(const PlainSdlFrame&) = delete;
    PlainSdlFrame& operator=(const PlainSdlFrame&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    std::size_t sprites() const { return sprites_.size(); }

    void draw();
    // The surface as RGBA, top down (to look at the reference picture).
    sprig::Image picture() const;

private:
    struct PlainSprite {
        SDL_Texture* texture = nullptr;  // null: a solid rectangle
        SDL_Rect source;
        SDL_FRect dest;
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        Uint8 r = 255, g = 255, b = 255, a = 255;
    };

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<sprig::TextureId, SDL_Texture*> textures_;
    std::vector<PlainSprite> sprites_;
    Uint8 clearR_ = 0, clearG_ = 0, clearB_ = 0;
    std::string error_;
};

}  // namespace bop42bench
