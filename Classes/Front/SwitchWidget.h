#pragma once
// An on/off toggle: a background and a knob that slides across in 0.2 s. Taps during the slide are ignored.
// It does not swallow touches, so a tap may also reach whatever lies under it.
#include <functional>

#include "engine/scene/Node.h"

namespace sprig {
class Event;
class Sprite;
class Ref;
struct Touch;
}  // namespace sprig

class SwitchWidget : public sprig::Node {
public:
    using Callback = std::function<void(sprig::Ref* sender)>;

    static SwitchWidget* create(bool flag, Callback callback);

    bool init() override;
    void onEnter() override;

    // The setters change only the field, never the pictures.
    virtual bool getFlag();
    virtual void setFlag(bool flag);
    virtual bool getLock();
    virtual void setLock(bool lock);

    // The end of a slide.
    void setLockfalse();

    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event);
    // The rectangle, in the widget's own coordinates, inside which a tap toggles it.
    sprig::Rect touchArea() const;

    sprig::Sprite* getBackground() const { return background_; }
    sprig::Sprite* getKnob() const { return knob_; }

    SwitchWidget() = default;

private:
    bool flag_ = false;
    bool lock_ = false;
    sprig::Sprite* background_ = nullptr;
    sprig::Sprite* knob_ = nullptr;
    Callback callback_;
};
