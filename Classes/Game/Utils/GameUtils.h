#pragma once
// Layout helpers on the visible area, the random helper, the cached frame animations, the tablet check.
#include <string>

#include "engine/math/Vec2.h"

namespace sprig {
class Animation;
class Node;
}  // namespace sprig

class GameUtils {
public:
    static float getVisibleWidth();
    static float getVisibleHeight();
    // (W / 2 + dx, H / 2 + dy); the visible origin is not added.
    static sprig::Vec2 pointOffsetCenter(float dx, float dy);
    // The vertical scale that stretches a full-screen picture to the screen height, never below 1.
    static float getSpriteYScaleRate(sprig::Node* sprite);
    // a + (b - a) * n / 2^31 with n from lrand48().
    static float getRandomNumBetweenTwoNum(float a, float b);
    // Built once per key from `format` with 0 .. count - 1; later calls return the cached animation.
    static sprig::Animation* getAnimationByKeyAndFrameName(const std::string& key, const std::string& format,
                                                           const int& count, float delay);
    static bool isIPad();
};
