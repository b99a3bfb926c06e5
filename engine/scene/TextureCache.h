#pragma once
// Whole image files and atlas textures, loaded once by resolved path.
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace sprig {

class TextureCache {
public:
    static TextureCache& getInstance();

    // `name` is resolved through the search paths. PNG files and atlas containers ("*.ccz") are read.
    // A missing or damaged file gives a log line naming it, a resource error, and null.
    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace sprig
