/*
 * Makes sprites from an image file, a cached frame name or a given frame, and draws the current
 * frame as one textured quad. The file and name paths both end in initWithSpriteFrame, which runs
 * the node's init before the frame is set. The sprite holds one reference on its frame, swapped in
 * setSpriteFrame and dropped in the destructor. Without a frame it draws nothing.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/QuadBuilder.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace sprig {

Sprite::Sprite() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
    if (frame_) frame_->release();
}

Sprite* Sprite::create() { return createWithInit<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) {
    auto* s = new Sprite();
    // The sprite joins the autorelease pool only once init has succeeded; until then this function
    // is its owner, so a failure has to delete it.
    if (s->initWithFile(imageFile)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(std::string_view frameName) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrameName(frameName)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (s->initWithSpriteFrame(frame)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture2D* texture = TextureCache::getInstance().addImage(imageFile);
    if (!texture) return false;
    Size size = texture->getContentSize();
    // The frame is named after the file, so describeContent gives the file name for such a sprite.
    return initWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height), imageFile));
}

bool Sprite::initWithSpriteFrameName(std::string_view frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        log("ATLAS: no frame named %.*s is loaded", static_cast<int>(frameName.size()), frameName.data());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !Node::init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(std::string_view frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        log("ATLAS: no frame named %.*s is loaded", static_cast<int>(frameName.size()), frameName.data());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Returning early for the frame already set also leaves alone a content size changed since
    // then.
    if (!frame || frame == frame_) return;
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
}

void Sprite::draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) {
    if (!frame_) return;
    const Size& size = getContentSize();
    const Texture2D* texture = frame_->getTexture();
    const Rect& r = frame_->getRect();
    const float tw = texture->getContentSize().width;
    const float th = texture->getContentSize().height;
    // Dividing the frame's edges by the texture's size gives coordinates from 0 to 1: a frame from
    // x 64 to 96 on a texture 256 wide spans 0.25 to 0.375. Both are in design units, so the
    // density cancels out.
    addQuad(list, nodeToWorld, Rect(0, 0, size.width, size.height), texture->getId(), r.getMinX() / tw,
            r.getMinY() / th, r.getMaxX() / tw, r.getMaxY() / th, color_, opacity);
}

std::string Sprite::describeContent() const { return frame_ ? frame_->getName() : std::string(); }

}  // namespace sprig
