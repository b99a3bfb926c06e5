#pragma once
// A horizontal slider: a track, the part of the progress picture up to the value, and a thumb the
// player drags along the track. Every value set, by code or by the finger, is reported.
#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace sprig {

class Sprite;
class SpriteFrame;

class Slider : public Node {
public:
    using ValueChangedCallback = std::function<void(Slider*)>;

    // Whole image files. Null when one of them cannot be loaded (the file is named in the log).
    static Slider* create(const std::string& trackFile, const std::string& progressFile, const std::string& thumbFile);
    ~Slider() override;
    bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);

    // The range; the value is kept inside it (silently: only setValue reports).
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    float getMinimumValue() const { return minimum_; }
    float getMaximumValue() const { return maximum_; }
    // Clamps to [minimum, maximum], moves the thumb and calls the value-changed callback, every time,
    // even when the value does not change.
    void setValue(float value);
    float getValue() const { return value_; }
    void setValueChangedCallback(ValueChangedCallback callback) { callback_ = std::move(callback); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    Sprite* getThumb() const { return thumb_; }
    // The part of the track the value covers, from 0 to 1.
    float getFraction() const;

    void onEnter() override;
    void draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) override;

public:
    Slider();

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    float valueAt(float x) const;
    void placeThumb();
    bool isShownAndRunning() const;

    Sprite* track_ = nullptr;          // a child
    Sprite* thumb_ = nullptr;          // a child
    SpriteFrame* progress_ = nullptr;  // retained; drawn clipped by draw()
    float minimum_ = 0;
    float maximum_ = 1;
    float value_ = 0;
    ValueChangedCallback callback_;
    bool enabled_ = true;
    bool dragging_ = false;
    float grabOffset_ = 0;  // thumb centre minus finger x, so the thumb does not jump when grabbed
    float lastX_ = 0;
};

}  // namespace sprig
