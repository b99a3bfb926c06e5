/*
 * Turns held steering keys into one tilt per frame. Key events only change each key's state;
 * frame() then reads both keys, charges them the elapsed time and subtracts left from right, so
 * equal presses cancel to 0 but still count as Keys.
 */
#include "engine/events/KeyboardTilt.h"

namespace sprig {
namespace {

// A frame's time, counted with a little slack so that six frames of 1/60 s make 0.1 s.
constexpr float kSlack = 1e-4f;

}  // namespace

void KeyboardTilt::keyDown(KeyCode code) {
    if (!steers(code)) return;
    Key& key = keyFor(code);
    if (key.held) return;
    key.held = true;
    key.heldSeconds = 0;
    key.stepLeft = kStepSeconds;
}

void KeyboardTilt::keyUp(KeyCode code) {
    if (!steers(code)) return;
    // stepLeft is left alone, so a key released early stays active until its step is used up.
    keyFor(code).held = false;
}

void KeyboardTilt::releaseAll() {
    left_ = Key();
    right_ = Key();
}

void KeyboardTilt::forgetPresses() {
    for (Key* key : {&left_, &right_}) {
        if (!key->held) key->stepLeft = 0;
    }
    steered_ = false;
}

float KeyboardTilt::take(Key& key, float dt) {
    if (!key.active()) return 0;
    const float t = key.heldSeconds + kSlack;
    // Chosen before dt is added: at 1/60 s per frame, six frames give 0.09 and the seventh, at 0.1
    // s held, gives 0.2.
    const float tilt = t < kStepSeconds ? kStepTilt : t < 2 * kStepSeconds ? kRampTilt : kHeldTilt;
    if (key.held) key.heldSeconds += dt;
    key.stepLeft -= dt;
    if (key.stepLeft < kSlack) key.stepLeft = 0;
    return tilt;
}

KeyboardTilt::Frame KeyboardTilt::frame(float dt, float& tilt) {
    if (!left_.active() && !right_.active()) {
        const bool released = steered_;
        steered_ = false;
        return released ? Frame::Released : Frame::Idle;
    }
    tilt = take(right_, dt) - take(left_, dt);
    steered_ = true;
    return Frame::Keys;
}

}  // namespace sprig
