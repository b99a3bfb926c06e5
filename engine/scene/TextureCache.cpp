/*
 * Loads pictures at the best art density available and keeps one texture per requested name.
 * addImage chooses the density and steps down when a copy is refused; readCopy does the work for
 * one copy, trying the platform's own texture first and decoding the file otherwise. A texture is
 * stored only after it loads, so a failed name is tried afresh at the next call.
 */
#include "engine/scene/TextureCache.h"

#include <vector>

#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/assets/ImageCodec.h"
#include "engine/base/Log.h"
#include "engine/scene/ArtDensity.h"

namespace sprig {
namespace {
bool endsWith(const std::string& s, const char* suffix) {
    std::string suf(suffix);
    return s.size() >= suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0;
}

// A copy at `density` has that many pixels to a design unit, so its sides are whole multiples of it.
bool wholeCopy(const std::string& path, int width, int height, int density) {
    if (width % density == 0 && height % density == 0) return true;
    Director::getInstance()->reportResourceError("IMAGE: " + path + ": " + std::to_string(width) + "x" +
                                                 std::to_string(height) + " is no " + std::to_string(density) +
                                                 "x copy of a picture");
    return false;
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    // The key is the name as asked for, without a density, so a hit returns the copy read earlier
    // whatever the density is now.
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    FileUtils& files = FileUtils::getInstance();
    // The search goes down from the wanted density to the first copy that exists: with 3 wanted
    // and only a 2x file there, it stops at 2. Density 1 is not tested, so a picture that is
    // missing altogether is reported by readCopy.
    int density = artDensity_;
    while (density > 1 && !files.isFileExist(artDensityFileName(name, density))) --density;
    if (density < artDensity_)
        log("IMAGE: %s has no %dx copy; reading the %dx one", name.c_str(), artDensity_, density);
    for (;; --density) {
        bool refused = false;
        if (Texture2D* texture = readCopy(name, density, refused)) {
            textures_[name] = texture;
            return texture;
        }
        // Only a refused upload is worth a smaller copy. Other failures have already been reported
        // and end the search, as does density 1, which has nothing below it.
        if (!refused || density == 1) return nullptr;
        // A device whose textures cannot be that large still has the lower copies.
        log("IMAGE: the %dx copy of %s is too large for this device; reading the %dx one", density, name.c_str(),
            density - 1);
    }
}

Texture2D* TextureCache::readCopy(const std::string& name, int density, bool& refused) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(artDensityFileName(name, density));
    if (path.empty()) {
        Director::getInstance()->reportResourceError("IMAGE: " + name + " not found in the search paths");
        return nullptr;
    }
    // A picture or atlas the platform already opened (a browser's, off its main thread) needs no
    // decoding here.
    {
        int width = 0, height = 0;
        if (Texture2D* texture = Texture2D::createFromPlatformFile(path, name, density, width, height)) return texture;
        // A size without a texture means the platform opened the file but its sides do not fit the
        // density, which is reported here. A size of 0 means it had nothing, and the file is
        // decoded below.
        if (width > 0 && !wholeCopy(path, width, height, density)) return nullptr;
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
    if (!wholeCopy(path, image.width, image.height, density)) return nullptr;
    Texture2D* texture = Texture2D::createWithImage(image, name, density);
    // Above density 1 a failed upload is no resource error yet, since addImage can still fall back
    // to a lower copy.
    if (!texture && density == 1) {
        Director::getInstance()->reportResourceError("TEXTURE: cannot create a texture for " + path);
    }
    refused = texture == nullptr;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. Each sprite frame holds one too, so unused
        // frames have to leave SpriteFrameCache before their texture can go.
        if (it->second->getReferenceCount() == 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

// Out-of-range values are clamped: 0 or a negative density becomes 1, which makes addImage skip
// its search for denser copies.
void TextureCache::setArtDensity(int density) {
    artDensity_ = density < 1 ? 1 : density > kMaxArtDensity ? kMaxArtDensity : density;
}

}  // namespace sprig
