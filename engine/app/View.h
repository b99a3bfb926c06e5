#pragma once
// The view maps the game's design resolution onto the frame (the window or screen in pixels).
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace sprig {

enum class ResolutionPolicy {
    // The design width fills the frame; the design height follows the frame's aspect ratio.
    FIXED_WIDTH,
    // The whole design size is shown, stretched to the frame.
    EXACT_FIT,
};

class View : public Ref {
public:
    static View* create(const std::string& name);

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    const std::string& getViewName() const { return name_; }

private:
    View() = default;
    void apply();

    std::string name_;
    Size frameSize_{640, 960};
    Size requestedDesign_{640, 960};
    Size designSize_{640, 960};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

}  // namespace sprig
