#include "engine/scene/TextureCache.h"

#include <vector>

#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/assets/ImageCodec.h"
#include "engine/base/Log.h"

namespace sprig {
namespace {
bool endsWith(const std::string& s, const char* suffix) {
    std::string suf(suffix);
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        Director::getInstance()->reportResourceError("IMAGE: " + name + " not found in the search paths");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (!files.getContents(path, bytes)) {
        Director::getInstance()->reportResourceError("IMAGE: cannot read " + path);
        return nullptr;
    }
    Image image;
    std::string error;
    if (endsWith(name, ".ccz")) {
        if (!decodeAtlasContainer(bytes.data(), bytes.size(), AtlasKeyring::current(), image, error)) {
            Director::getInstance()->reportResourceError("ATLAS: " + path + ": " + error);
            return nullptr;
        }
    } else if (!decodeImage(bytes.data(), bytes.size(), image, error)) {
        Director::getInstance()->reportResourceError("IMAGE: " + path + ": " + error);
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(image, name);
    if (!texture) {
        Director::getInstance()->reportResourceError("TEXTURE: cannot create a texture for " + path);
        return nullptr;
    }
    textures_[name] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace sprig
