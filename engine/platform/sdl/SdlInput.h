#pragma once
// Turns SDL's window events into the engine's input events: the mouse and the first finger are touches,
// the keyboard's physical keys go through the engine's KeyboardKeys (the same rule as in the browser),
// typed text is passed on, and tilt comes from the first source present
// (device accelerometer, gamepad motion sensor, gamepad stick).
#include <SDL.h>

#include <vector>

#include "engine/events/KeyboardKeys.h"
#include "engine/platform/Platform.h"

namespace sprig {

// Where the picture sits, for turning window positions into design units.
struct InputMapping {
    SDL_Rect viewport{0, 0, 1, 1};  // in drawable pixels
    int drawableWidth = 1, drawableHeight = 1;
    float pixelsPerPointX = 1, pixelsPerPointY = 1;
    float designWidth = 1, designHeight = 1;
};

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void poll(const InputMapping& mapping, std::vector<InputEvent>& out);
    void setTextInput(bool active) { textInput_ = active; }
    void setTiltEnabled(bool enabled);
    // A device accelerometer, or a gamepad whose motion sensor gives the tilt.
    bool hasMotionSensor() const;

private:
    void handle(const SDL_Event& e, const InputMapping& mapping, std::vector<InputEvent>& out);
    void touch(InputType type, float px, float py, const InputMapping& mapping, std::vector<InputEvent>& out);
    void key(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out);
    void setBackground(bool background, std::vector<InputEvent>& out);
    void openSensors();
    void closeSensors();
    void openController(int deviceIndex);
    void closeController();
    float readTilt();

    bool textInput_ = false;
    bool tiltEnabled_ = true;
    bool background_ = false;
    bool hadFocus_ = false;
    bool mouseHeld_ = false;
    float lastX_ = 0, lastY_ = 0;  // design units, of the held touch
    SDL_FingerID finger_ = 0;
    bool fingerHeld_ = false;

    SDL_Sensor* accel_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    bool controllerAccel_ = false;
    KeyboardKeys keys_;
    float lastTilt_ = 0;
    bool tiltSent_ = false;
};

}  // namespace sprig
