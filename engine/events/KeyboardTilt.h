#pragma once
// Steering with the Left and Right keys: the tilt the keys give, for machines without a motion sensor
// (a desktop, a browser) and for input scripts. Every backend sends the keys as KeyDown/KeyUp of
// KeyCode::Left and KeyCode::Right (KeyboardKeys); the director feeds them here.
//
// A sensor is read every 0.1 s, and each reading sets the hero's sideways speed until the next. Keys
// do not wait for a reading: a player on a keyboard expects the next frame to answer. So while a key
// steers, the director hands the game a reading of the keys' tilt every frame:
// - the hero moves from the first frame after the key goes down, at a small tilt, then more after
//   0.1 s held, and the full tilt from 0.2 s (a hold crosses the screen in about a second at the
//   default sensitivity; the tilt is in g, like a sensor's, so the sensitivity scales the keys too);
// - a short press is one small step: the small tilt for 0.1 s, even when the key came up sooner;
// - the first frame after the release (and after the step) gives the sensor's reading back, so the
//   hero stops at once.
// Without a key pressed, readings come at the sensor's pace only, exactly as without keys.
#include "engine/platform/Platform.h"

namespace sprig {

class KeyboardTilt {
public:
    // The tilt of a press: its first 0.1 s (the small step), the next 0.1 s, and from then on.
    static constexpr float kStepTilt = 0.09f;
    static constexpr float kRampTilt = 0.2f;
    static constexpr float kHeldTilt = 0.32f;
    static constexpr float kStepSeconds = 0.1f;

    // True for the keys that steer (Left and Right).
    static bool steers(KeyCode key) { return key == KeyCode::Left || key == KeyCode::Right; }

    // A steering key went down or up; other keys are ignored. A repeated down of a held key is no new press.
    void keyDown(KeyCode key);
    void keyUp(KeyCode key);
    // Every key counts as released and owes nothing (the game left the foreground).
    void releaseAll();
    // Presses made while no readings were taken are owed no step (readings just started again).
    void forgetPresses();

    enum class Frame {
        Idle,      // no key steers: the sensor's readings at their own pace
        Keys,      // a key steers: this frame's reading is `tilt`
        Released,  // the keys just stopped steering: this frame's reading is the sensor's
    };
    // The keys' part of one frame of `dt` seconds: what this frame's reading is, and the keys' tilt in g
    // (positive to the right) into `tilt` for Frame::Keys.
    Frame frame(float dt, float& tilt);

private:
    struct Key {
        bool held = false;
        float heldSeconds = 0;  // of the current press, as counted by frames
        float stepLeft = 0;     // of the small step a press always gets
        bool active() const { return held || stepLeft > 0; }
    };
    static float take(Key& key, float dt);
    Key& keyFor(KeyCode code) { return code == KeyCode::Left ? left_ : right_; }

    Key left_;
    Key right_;
    bool steered_ = false;  // the last frame's reading was the keys'
};

}  // namespace sprig
