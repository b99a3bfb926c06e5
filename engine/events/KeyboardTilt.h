#pragma once
// Steering with the Left and Right keys: the tilt a reading of the accelerometer gives while they are
// pressed, for machines without a motion sensor (a desktop, a browser) and for input scripts. Every
// backend sends the keys as KeyDown/KeyUp of KeyCode::Left and KeyCode::Right; the director feeds them
// here and asks for the keys' tilt at each reading.
//
// The game learns of the tilt only at its readings (0.1 s apart), and each reading sets the hero's
// sideways speed until the next. So a press is counted in readings, not in time:
// - the first reading of a press gives a small tilt, also when the key was released before that
//   reading came: a short press is one small step, the same wherever it falls between readings;
// - a key still held at the next reading gives more, and from the one after that the full tilt;
// - the first reading after the release gives nothing, so the hero stops at once.
// The tilt is in g, like a sensor's, so the game's sensitivity scales the keys as it scales the sensor.
#include "engine/platform/Platform.h"

namespace sprig {

class KeyboardTilt {
public:
    // The tilt of the readings of one press: its first, its second, and each one after.
    static constexpr float kStepTilt = 0.09f;
    static constexpr float kRampTilt = 0.2f;
    static constexpr float kHeldTilt = 0.32f;

    // True for the keys that steer (Left and Right).
    static bool steers(KeyCode key) { return key == KeyCode::Left || key == KeyCode::Right; }

    // A steering key went down or up; other keys are ignored. A repeated down of a held key is no new press.
    void keyDown(KeyCode key);
    void keyUp(KeyCode key);
    // Every key counts as released and owes nothing (the game left the foreground).
    void releaseAll();
    // Presses made while no readings were taken are owed no step (readings just started again).
    void forgetPresses();

    // Takes a reading: the keys' tilt in g (positive to the right) into `tilt`, and true; false when no
    // key is pressed or owed a step, so that the sensor's reading stands.
    bool read(float& tilt);

private:
    struct Key {
        bool held = false;
        int readingsHeld = 0;   // readings taken during the current press
        int unreadPresses = 0;  // presses released before any reading saw them
    };
    static float take(Key& key);
    Key& keyFor(KeyCode code) { return code == KeyCode::Left ? left_ : right_; }

    Key left_;
    Key right_;
};

}  // namespace sprig
