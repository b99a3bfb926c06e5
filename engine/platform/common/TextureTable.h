#pragma once
// A backend's textures by the engine's ids, with the rules every backend shares and the log lines tests
// read: a picture without its pixels or beyond the renderer's largest texture is refused before any
// upload ("TEXTURE: cannot upload a WxH picture: <why>"), ids count up from 1 (0 is the solid colour),
// and a quad naming an id that does not exist is skipped with one warning per renderer, not one a frame.
// `Native` is what the backend keeps of a texture (an SDL texture and its size, a WebGL name).
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/base/Image.h"
#include "engine/base/Log.h"
#include "engine/render/RenderList.h"

namespace sprig {

template <class Native>
class TextureTable {
public:
    // True when `image` has its pixels and fits a renderer whose largest texture is maxWidth x maxHeight
    // (0: no limit); otherwise logs why not.
    static bool canUpload(const Image& image, int maxWidth, int maxHeight) {
        if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
            refused(image, "no pixels");
            return false;
        }
        if ((maxWidth > 0 && image.width > maxWidth) || (maxHeight > 0 && image.height > maxHeight)) {
            log("TEXTURE: cannot upload a %dx%d picture: the renderer's limit is %dx%d", image.width, image.height,
                maxWidth, maxHeight);
            return false;
        }
        return true;
    }
    // The upload itself failed, for `why`.
    static void refused(const Image& image, const char* why) {
        log("TEXTURE: cannot upload a %dx%d picture: %s", image.width, image.height, why);
    }

    TextureId add(Native native) {
        const TextureId id = nextId_++;
        textures_.emplace(id, std::move(native));
        return id;
    }
    // The texture of a quad's id (never 0), or null for an id that does not exist (warned about once).
    const Native* find(TextureId id) {
        auto it = textures_.find(id);
        if (it != textures_.end()) return &it->second;
        if (!warnedUnknown_) {
            log("TEXTURE: a quad names texture %u, which does not exist; skipped", id);
            warnedUnknown_ = true;
        }
        return nullptr;
    }
    // Takes the texture out of the table for the backend to destroy; nothing for an unknown id.
    std::optional<Native> remove(TextureId id) {
        auto it = textures_.find(id);
        if (it == textures_.end()) return std::nullopt;
        Native native = std::move(it->second);
        textures_.erase(it);
        return native;
    }
    template <class F>
    void forEach(F&& f) {
        for (auto& entry : textures_) f(entry.second);
    }

private:
    std::unordered_map<TextureId, Native> textures_;
    TextureId nextId_ = 1;
    bool warnedUnknown_ = false;
};

}  // namespace sprig
