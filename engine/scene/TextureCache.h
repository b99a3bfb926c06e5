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
    // At an art density above 1 the picture's copy for it is read where one ships
    // ("JumpGame/GameUI@2x.pvr.ccz"), else the best lower one, down to `name` itself. (A browser
    // fetches only the copies of the density this chooses: apps/web/boot.js applies the same rule.)
    // A missing or damaged file gives a log line naming it, a resource error, and null; so does a copy
    // whose size is not a whole multiple of its density. A copy the platform cannot take (larger than
    // the device's textures) gives way to the copy below it.
    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

    // Pixels per design unit of the copies to read (1..kMaxArtDensity), chosen once at start, before
    // the first picture is read: pictures already read keep their copy.
    void setArtDensity(int density);
    int getArtDensity() const { return artDensity_; }

private:
    TextureCache() = default;
    // One copy read, decoded and uploaded; `refused` when only the platform's upload failed.
    Texture2D* readCopy(const std::string& name, int density, bool& refused);
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    int artDensity_ = 1;
};

}  // namespace sprig
