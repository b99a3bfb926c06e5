/*
 * Builds autoreleased frames, each holding a reference on its texture until it is destroyed.
 */
#include "engine/scene/SpriteFrame.h"

namespace sprig {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, const std::string& name, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    texture->retain();
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // An original size with a zero or negative side counts as not given: 0x20 falls back to the
    // rect's size.
    f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->name_ = name;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

}  // namespace sprig
