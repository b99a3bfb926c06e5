/*
 * Lets a thumb be dragged along a track to choose a value between two limits. A touch is converted
 * to the slider's own x, valueAt() maps that to a value, and setValue() clamps it, moves the thumb
 * and calls the callback. getFraction() is the way back from value to position, shared by
 * placeThumb() and draw(), so the thumb and the filled part agree. The track and thumb are child
 * sprites, while the progress picture is drawn by the slider itself from a sprite frame.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/QuadBuilder.h"
#include "engine/scene/Sprite.h"

namespace sprig {

Slider::Slider() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Slider::~Slider() {
    // Pairs with the retain() in initWithSprites().
    if (progress_) progress_->release();
}

Slider* Slider::create(const std::string& trackFile, const std::string& progressFile, const std::string& thumbFile) {
    Sprite* track = Sprite::create(trackFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    auto* slider = new Slider();
    if (slider->initWithSprites(track, progress, thumb)) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

bool Slider::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!track || !progress || !progress->getSpriteFrame() || !thumb || !Node::init()) return false;
    track_ = track;
    thumb_ = thumb;
    // Only the frame of the progress sprite is used; the sprite is not added as a child. The frame
    // is retained because draw() needs it for as long as the slider lives.
    progress_ = progress->getSpriteFrame();
    progress_->retain();
    const Size size = track->getContentSize();
    setContentSize(size);
    // The track under the progress picture (drawn by draw()), the thumb above both.
    track_->setPosition(size.width / 2, size.height / 2);
    addChild(track_, -1);
    addChild(thumb_, 1);
    placeThumb();
    return true;
}

void Slider::setMinimumValue(float value) {
    minimum_ = value;
    // Moves the other limit along so the range is never reversed, which std::clamp requires. With
    // a maximum of 5, a new minimum of 8 makes both limits and the value 8. The callback is not
    // called for this.
    if (maximum_ < minimum_) maximum_ = minimum_;
    value_ = std::clamp(value_, minimum_, maximum_);
    placeThumb();
}

void Slider::setMaximumValue(float value) {
    maximum_ = value;
    if (minimum_ > maximum_) minimum_ = maximum_;
    value_ = std::clamp(value_, minimum_, maximum_);
    placeThumb();
}

void Slider::setValue(float value) {
    // A value outside the range is pulled to the nearest limit. The callback runs even if the
    // value stays the same, and a callback that calls setValue() is itself called again.
    value_ = std::clamp(value, minimum_, maximum_);
    placeThumb();
    if (callback_) {
        // The callback may take the slider out of the scene.
        RefPtr<Slider> self(this);
        // A copy, so the running function survives if the callback replaces callback_.
        ValueChangedCallback callback = callback_;
        callback(this);
    }
}

float Slider::getFraction() const {
    // An empty range would divide by zero; the thumb then rests at the left end.
    if (maximum_ <= minimum_) return 0;
    return (value_ - minimum_) / (maximum_ - minimum_);
}

float Slider::valueAt(float x) const {
    const float width = getContentSize().width;
    // A finger past either end gives the limit there. With width 200 and a range of 10 to 30, x =
    // 50 is a fraction of 0.25 and the value 15.
    const float fraction = width > 0 ? std::clamp(x / width, 0.0f, 1.0f) : 0.0f;
    return minimum_ + fraction * (maximum_ - minimum_);
}

void Slider::placeThumb() {
    if (!thumb_) return;
    const Size& size = getContentSize();
    thumb_->setPosition(getFraction() * size.width, size.height / 2);
}

void Slider::draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) {
    if (!progress_) return;
    const Texture2D* texture = progress_->getTexture();
    const float tw = texture->getContentSize().width;
    const float th = texture->getContentSize().height;
    const float fraction = getFraction();
    // Nothing is filled at the minimum, and a texture without size would divide by zero below.
    if (tw <= 0 || th <= 0 || fraction <= 0) return;
    // The progress picture is centred on the track and shown from its left edge up to the value.
    const Rect& r = progress_->getRect();
    const Size& size = getContentSize();
    const float x = (size.width - r.size.width) / 2;
    const float y = (size.height - r.size.height) / 2;
    const float shown = r.size.width * fraction;
    // The quad and its texture area are cut by the same amount, so the picture is revealed, not
    // squeezed. A 180-wide frame at x = 20 in a 400-wide texture, half filled, shows 90 and
    // samples from 0.05 to 0.275.
    addQuad(list, nodeToWorld, Rect(x, y, shown, r.size.height), texture->getId(), r.getMinX() / tw, r.getMinY() / th,
            (r.getMinX() + shown) / tw, r.getMaxY() / th, color_, opacity);
}

void Slider::onEnter() {
    Node::onEnter();
    // A drag cut short when the slider left the scene must not carry on when it returns.
    dragging_ = false;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) { dragging_ = false; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool Slider::isShownAndRunning() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible() || !n->isRunning()) return false;
    }
    return true;
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!enabled_ || !isShownAndRunning()) return false;
    const Vec2 p = convertTouchToNodeSpace(touch);
    const Size& size = getContentSize();
    const bool onThumb = thumb_->getBoundingBox().containsPoint(p);
    const bool onTrack = Rect(0, 0, size.width, size.height).containsPoint(p);
    // The thumb may stick out past the track, so a touch on either one counts.
    if (!onThumb && !onTrack) return false;
    dragging_ = true;
    lastX_ = p.x;
    if (onThumb) {
        // Remembers how far the finger is from the thumb's position so that it does not jump. With
        // the thumb at 50 and the finger at 53 the offset is -3, and moving the finger to 73 puts
        // the thumb at 70.
        grabOffset_ = thumb_->getPositionX() - p.x;
    } else {
        // A tap on the bare track moves the thumb there.
        grabOffset_ = 0;
        setValue(valueAt(p.x));
    }
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    if (!dragging_) return;
    lastX_ = convertTouchToNodeSpace(touch).x;
    setValue(valueAt(lastX_ + grabOffset_));
}

void Slider::onTouchEnded(Touch* touch) {
    if (!dragging_) return;
    dragging_ = false;
    const float x = convertTouchToNodeSpace(touch).x;
    // If the last move already reported this position the value is set, and another setValue()
    // would only repeat the callback. A press on the thumb released in place therefore changes
    // nothing.
    if (x != lastX_) setValue(valueAt(x + grabOffset_));
}

}  // namespace sprig
