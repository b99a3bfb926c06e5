/*
 * Wraps a platform texture in a reference-counted object, made either from a decoded image or from
 * a file the platform opens itself. Both ways check the size against the density and then hand the
 * id to adopt; from there the destructor gives it back to the platform. An id of 0 means no
 * texture.
 */
#include "engine/scene/Texture2D.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace sprig {

Texture2D* Texture2D::adopt(TextureId id, int width, int height, int density, const std::string& name) {
    auto* t = new Texture2D();
    t->id_ = id;
    t->width_ = width;
    t->height_ = height;
    t->density_ = density;
    t->name_ = name;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& name, int density) {
    // Allowing no remainder keeps the integer division in getContentSize exact: 2048 at density 2
    // gives 1024, while 2047 is turned down. Testing the density first keeps a zero from reaching
    // the modulo.
    if (image.empty() || density < 1 || image.width % density != 0 || image.height % density != 0) {
        log("TEXTURE: %s is empty or not a %dx picture (%dx%d)", name.c_str(), density, image.width, image.height);
        return nullptr;
    }
    Platform* platform = Director::getInstance()->getPlatform();
    TextureId id = platform ? platform->createTexture(image) : 0;
    if (id == 0) {
        log("TEXTURE: the platform could not take %s (%dx%d)", name.c_str(), image.width, image.height);
        return nullptr;
    }
    return adopt(id, image.width, image.height, density, name);
}

Texture2D* Texture2D::createFromPlatformFile(const std::string& fullPath, const std::string& name, int density,
                                             int& width, int& height) {
    width = height = 0;
    Platform* platform = Director::getInstance()->getPlatform();
    const TextureId id = platform ? platform->createTextureFromFile(fullPath, width, height) : 0;
    if (id == 0) {
        // Zeros tell the caller that the platform had nothing, as opposed to a picture whose size
        // does not fit the density.
        width = height = 0;
        return nullptr;
    }
    if (width <= 0 || height <= 0 || density < 1 || width % density != 0 || height % density != 0) {
        // No object owns the id yet, so it has to be destroyed here.
        platform->destroyTexture(id);
        return nullptr;
    }
    return adopt(id, width, height, density, name);
}

bool Texture2D::replacePixels(const Image& image) {
    if (image.width != width_ || image.height != height_ || !id_) return false;
    Platform* platform = Director::getInstance()->getPlatform();
    return platform && platform->updateTexture(id_, image);
}

Texture2D::~Texture2D() {
    if (Platform* platform = Director::getInstance()->getPlatform(); platform && id_) platform->destroyTexture(id_);
}

}  // namespace sprig
