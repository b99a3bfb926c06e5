#pragma once
// A picture uploaded to the platform. Its art is drawn at `density` texture pixels per design unit
// (engine/scene/ArtDensity.h): 1 for a copy at design size, 2 or 3 for the sharper copies of the same
// picture. Sizes and frame rectangles are in design units, the same at every density; only the
// platform sees the pixels.
#include <string>

#include "engine/base/Image.h"
#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/RenderList.h"

namespace sprig {

class Texture2D : public Ref {
public:
    // Null (and a log line) when the platform cannot take the picture.
    // `density` must divide the image's width and height (the caller checks it).
    static Texture2D* createWithImage(const Image& image, const std::string& name, int density = 1);
    // The platform's own decoded copy of the picture file at `fullPath` (Platform::createTextureFromFile),
    // or null when it has none ready and the caller decodes the file. `width` and `height` give its
    // size in pixels either way (0 when null); a size `density` does not divide leaves no texture.
    static Texture2D* createFromPlatformFile(const std::string& fullPath, const std::string& name, int density,
                                             int& width, int& height);
    ~Texture2D() override;
    // New pixels of the same size, written into this texture where the platform can; false otherwise.
    bool replacePixels(const Image& image);

    TextureId getId() const { return id_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    int getDensity() const { return density_; }
    // In design units: the pixels divided by the density.
    Size getContentSize() const {
        return Size(static_cast<float>(width_ / density_), static_cast<float>(height_ / density_));
    }
    const std::string& getName() const { return name_; }

private:
    // A texture of the platform's, owned from here on.
    static Texture2D* adopt(TextureId id, int width, int height, int density, const std::string& name);
    Texture2D() = default;
    TextureId id_ = 0;
    int width_ = 0;
    int height_ = 0;
    int density_ = 1;
    std::string name_;
};

}  // namespace sprig
