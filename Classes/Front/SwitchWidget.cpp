/*
 * A two-position switch whose knob slides across when tapped. create stores the state and
 * callback, init draws that state, and onEnter starts listening for touches. A tap runs the
 * callback, then the slide, and lock_ holds off further taps until the slide ends.
 */
#include "Front/SwitchWidget.h"

#include <new>

#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kKnobOffset = 30.0f;
constexpr float kSlideSeconds = 0.2f;
// The touch area reaches this far beyond the knob on either side.
constexpr float kTouchMargin = 40.0f;

}  // namespace

SwitchWidget* SwitchWidget::create(bool flag, Callback callback) {
    auto* widget = new (std::nothrow) SwitchWidget();
    if (!widget) return nullptr;
    // Set before init, which picks the background and the knob's side from it.
    widget->flag_ = flag;
    widget->callback_ = std::move(callback);
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool SwitchWidget::init() {
    if (!Node::init()) return false;
    background_ = sprig::Sprite::createWithSpriteFrameName(flag_ ? "onSwitchBg.png" : "offSwitchBg.png");
    knob_ = sprig::Sprite::createWithSpriteFrameName("switchItem.png");
    // A missing picture fails the whole creation, so the touch handler can use both sprites
    // unchecked.
    if (!background_ || !knob_) return false;
    addChild(background_);
    knob_->setPosition(flag_ ? kKnobOffset : -kKnobOffset, 0);
    addChild(knob_);
    setContentSize(knob_->getContentSize());
    return true;
}

void SwitchWidget::onEnter() {
    Node::onEnter();
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    // Touches go on to other listeners, so returning true for a tap outside the area does not
    // block them.
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}

bool SwitchWidget::getFlag() { return flag_; }
void SwitchWidget::setFlag(bool flag) { flag_ = flag; }
bool SwitchWidget::getLock() { return lock_; }
void SwitchWidget::setLock(bool lock) { lock_ = lock; }
void SwitchWidget::setLockfalse() { lock_ = false; }

// Centred on the widget's origin, not on the knob, so it is the same in both positions: a knob 60
// wide gives x from -70 to 70, which covers it at -30 and at 30.
sprig::Rect SwitchWidget::touchArea() const {
    const sprig::Size knob = knob_ ? knob_->getContentSize() : sprig::Size();
    return sprig::Rect(-knob.width / 2 - kTouchMargin, -knob.height / 2, knob.width + 2 * kTouchMargin, knob.height);
}

bool SwitchWidget::onTouchBegan(sprig::Touch* touch, sprig::Event*) {
    if (lock_ || !touchArea().containsPoint(convertToNodeSpaceAR(touch->getLocation()))) return true;
    // Released by the action at the end of the slide, which also clears a lock the callback has
    // set.
    lock_ = true;
    if (callback_) callback_(this);  // the flag still shows the old value here
    // Read after the callback, so a callback that calls setFlag changes which way the knob goes.
    const bool turnOn = !flag_;
    knob_->runAction(sprig::Sequence::create(
        {sprig::MoveTo::create(kSlideSeconds, sprig::Vec2(turnOn ? kKnobOffset : -kKnobOffset, 0)),
         sprig::CallFunc::create([this] { setLockfalse(); })}));
    background_->setSpriteFrame(turnOn ? "onSwitchBg.png" : "offSwitchBg.png");
    // Flips at once: getFlag gives the new value while the knob is still moving.
    flag_ = turnOn;
    return true;
}
