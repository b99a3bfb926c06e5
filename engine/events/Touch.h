#pragma once
#include "engine/math/Vec2.h"

namespace sprig {

// One finger (or the mouse) on the screen, in design units with the origin at the bottom-left of the view.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    const Vec2& getLocation() const { return location; }
    const Vec2& getPreviousLocation() const { return previousLocation; }
    const Vec2& getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

// A device acceleration reading in units of the earth's gravity.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

}  // namespace sprig
