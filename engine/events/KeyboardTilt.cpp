#include "engine/events/KeyboardTilt.h"

#include <algorithm>

namespace sprig {

void KeyboardTilt::keyDown(KeyCode code) {
    if (!steers(code)) return;
    Key& key = keyFor(code);
    if (key.held) return;
    key.held = true;
    key.readingsHeld = 0;
}

void KeyboardTilt::keyUp(KeyCode code) {
    if (!steers(code)) return;
    Key& key = keyFor(code);
    if (!key.held) return;
    key.held = false;
    if (key.readingsHeld == 0) ++key.unreadPresses;
}

void KeyboardTilt::releaseAll() {
    left_ = Key();
    right_ = Key();
}

void KeyboardTilt::forgetPresses() {
    left_.unreadPresses = 0;
    right_.unreadPresses = 0;
}

float KeyboardTilt::take(Key& key) {
    float tilt = kStepTilt * static_cast<float>(key.unreadPresses);
    key.unreadPresses = 0;
    if (key.held) {
        tilt += key.readingsHeld == 0 ? kStepTilt : key.readingsHeld == 1 ? kRampTilt : kHeldTilt;
        if (key.readingsHeld < 2) ++key.readingsHeld;
    }
    // Several quick presses between two readings add up, but never beyond a held key.
    return std::min(tilt, kHeldTilt);
}

bool KeyboardTilt::read(float& tilt) {
    const auto active = [](const Key& key) { return key.held || key.unreadPresses > 0; };
    if (!active(left_) && !active(right_)) return false;
    tilt = take(right_) - take(left_);
    return true;
}

}  // namespace sprig
