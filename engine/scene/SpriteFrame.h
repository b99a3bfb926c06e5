#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/scene/Texture2D.h"

namespace sprig {

// A named region of a texture: one picture of an atlas, or a whole image file.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, const std::string& name,
                               bool rotated = false, const Vec2& offset = Vec2(), const Size& originalSize = Size());
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    // The region in the texture's design units (its pixels at density 1), origin at its top-left.
    const Rect& getRect() const { return rect_; }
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
