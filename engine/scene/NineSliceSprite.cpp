/*
 * Draws one sprite frame as up to nine quads, so that a panel can take any size without stretching
 * its corners. Initialisation retains the frame, fixes the middle cell and takes the frame's size
 * as the first content size. Later size changes touch nothing but the content size, because draw
 * works out the grid afresh on each call from the frame's rectangle, the insets and the current
 * size.
 */
#include "engine/scene/NineSliceSprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/QuadBuilder.h"
#include "engine/scene/SpriteFrameCache.h"

namespace sprig {

NineSliceSprite::NineSliceSprite() { anchorPoint_ = Vec2(0.5f, 0.5f); }

NineSliceSprite::~NineSliceSprite() {
    if (frame_) frame_->release();
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(std::string_view frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        log("ATLAS: no frame named %.*s is loaded", static_cast<int>(frameName.size()), frameName.data());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new NineSliceSprite();
    if (s->initWithSpriteFrame(frame, capInsets)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !Node::init()) return false;
    // Retained before the old frame is released, so initialising again with the same frame can't
    // destroy it in between.
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    // Needs frame_ to be set already, since the insets are measured against the frame's size.
    setCapInsets(capInsets);
    setContentSize(getOriginalSize());
    return true;
}

Size NineSliceSprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size(); }

void NineSliceSprite::setCapInsets(const Rect& capInsets) {
    const Size s = getOriginalSize();
    if (capInsets.size.width <= 0 && capInsets.size.height <= 0 && capInsets.origin == Vec2()) {
        insets_ = Rect(s.width / 3, s.height / 3, s.width / 3, s.height / 3);
        return;
    }
    // Keep the middle cell inside the frame, whatever the caller asked for.
    const float x = std::clamp(capInsets.origin.x, 0.0f, s.width);
    const float y = std::clamp(capInsets.origin.y, 0.0f, s.height);
    // x is at most the frame's width, so the upper bound can't go negative. In a frame 30 wide, x
    // = 25 and width = 20 leave a middle cell 5 wide.
    const float w = std::clamp(capInsets.size.width, 0.0f, s.width - x);
    const float h = std::clamp(capInsets.size.height, 0.0f, s.height - y);
    insets_ = Rect(x, y, w, h);
}

void NineSliceSprite::draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) {
    if (!frame_) return;
    const Texture2D* texture = frame_->getTexture();
    const float tw = texture->getContentSize().width;
    const float th = texture->getContentSize().height;
    if (tw <= 0 || th <= 0) return;
    const Rect& r = frame_->getRect();
    const Size& size = getContentSize();

    // Borders in design units; when the node is smaller than both borders, they shrink in proportion.
    float left = insets_.getMinX(), right = r.size.width - insets_.getMaxX();
    float top = insets_.getMinY(), bottom = r.size.height - insets_.getMaxY();
    if (left + right > size.width && left + right > 0) {
        // With borders of 10 and 10 in a node 10 wide, k is 0.5: each border becomes 5 and the
        // middle column gets no width.
        const float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.height && top + bottom > 0) {
        const float k = size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }

    // Column edges left to right, row edges top to bottom; source edges in texture coordinates.
    const float xs[4] = {0, left, size.width - right, size.width};
    // Node y grows upwards while texture v grows downwards, so ys falls as vs rises and row 0 is
    // the top border in both.
    const float ys[4] = {size.height, size.height - top, bottom, 0};
    // Uses the unshrunk insets, so a shrunken border still shows its whole part of the picture,
    // squeezed.
    const float us[4] = {r.getMinX() / tw, (r.getMinX() + insets_.getMinX()) / tw, (r.getMinX() + insets_.getMaxX()) / tw,
                         r.getMaxX() / tw};
    const float vs[4] = {r.getMinY() / th, (r.getMinY() + insets_.getMinY()) / th, (r.getMinY() + insets_.getMaxY()) / th,
                         r.getMaxY() / th};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = xs[col + 1] - xs[col];
            const float h = ys[row] - ys[row + 1];
            // Empty cells are skipped, such as the borders when the middle cell covers the whole
            // frame.
            if (w <= 0 || h <= 0) continue;
            addQuad(list, nodeToWorld, Rect(xs[col], ys[row + 1], w, h), texture->getId(), us[col], vs[row], us[col + 1],
                    vs[row + 1], color_, opacity);
        }
    }
}

std::string NineSliceSprite::describeContent() const { return frame_ ? frame_->getName() : std::string(); }

}  // namespace sprig
