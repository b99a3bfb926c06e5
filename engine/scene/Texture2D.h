#pragma once
// A picture uploaded to the platform. One texture pixel is one design unit for the game's art.
#include <string>

#include "engine/base/Image.h"
#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/RenderList.h"

namespace sprig {

class Texture2D : public Ref {
public:
    // Null (and a log line) when the platform cannot take the picture.
    static Texture2D* createWithImage(const Image& image, const std::string& name);
    ~Texture2D() override;
    // New pixels of the same size, written into this texture where the platform can; false otherwise.
    bool replacePixels(const Image& image);

    TextureId getId() const { return id_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const std::string& getName() const { return name_; }

private:
    Texture2D() = default;
    TextureId id_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string name_;
};

}  // namespace sprig
