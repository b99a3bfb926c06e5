/*
 * Works out the design size and the scale per axis from the stored frame size, requested design
 * and policy; both setters rerun apply(), so they may be called in either order.
 */
#include "engine/app/View.h"

#include <cmath>

namespace sprig {

View* View::create(const std::string& name) {
    auto* v = new View();
    v->name_ = name;
    v->autorelease();
    return v;
}

void View::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    apply();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    apply();
}

void View::apply() {
    if (requestedDesign_.width <= 0 || requestedDesign_.height <= 0 || frameSize_.width <= 0 ||
        frameSize_.height <= 0) {
        // A side of zero or less gives no usable ratio, so the scale stays 1 until a setter brings
        // valid sizes.
        designSize_ = requestedDesign_;
        scaleX_ = scaleY_ = 1;
        return;
    }
    if (policy_ == ResolutionPolicy::FIXED_WIDTH) {
        scaleX_ = scaleY_ = frameSize_.width / requestedDesign_.width;
        // Rounded up so the design covers the frame's full height: a 640 wide design on a 750 x
        // 1334 frame has scale 1.171875 and height 1138.3, which becomes 1139.
        designSize_ = Size(requestedDesign_.width, std::ceil(frameSize_.height / scaleY_));
    } else {
        scaleX_ = frameSize_.width / requestedDesign_.width;
        scaleY_ = frameSize_.height / requestedDesign_.height;
        designSize_ = requestedDesign_;
    }
}

}  // namespace sprig
