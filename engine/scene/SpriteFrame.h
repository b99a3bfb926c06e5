#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/scene/Texture2D.h"

namespace sprig {

// A named region of a texture: one picture of an atlas, or a whole image file.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, const std::string& name,
                               bool rotated = false, const Vec2& offset = Vec2(), const Size& originalSize = Size());
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    // The region in texture pixels, origin at the top-left of the texture.
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    const std::string& getName() const { return name_; }

private:
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace sprig
