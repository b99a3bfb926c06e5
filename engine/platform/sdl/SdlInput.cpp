#include "engine/platform/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace sprig {
namespace {

constexpr float kStickTiltRange = 0.6f;   // g at full stick
constexpr int kStickDeadzone = 8000;      // of 32767
constexpr float kTiltEpsilon = 0.0005f;   // smaller changes are not worth an event

// Sensors report the reaction to gravity in m/s^2 with +x to the right; a device whose right side dips
// reads negative x. The engine's tilt is positive when tilted right, in g.
float tiltFromAccel(const float values[3]) { return -values[0] / SDL_STANDARD_GRAVITY; }

}  // namespace

SdlInput::SdlInput() {
    openSensors();
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (SDL_IsGameController(i)) openController(i);
    }
}

SdlInput::~SdlInput() {
    closeSensors();
    closeController();
}

void SdlInput::openSensors() {
    if (accel_) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accel_ = SDL_SensorOpen(i);
            if (accel_) {
                log("INPUT: tilt from the accelerometer %s", SDL_SensorGetName(accel_));
                return;
            }
        }
    }
}

bool SdlInput::hasMotionSensor() const {
    if (controller_ && controllerAccel_) return true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) return true;
    }
    return false;
}

void SdlInput::closeSensors() {
    if (accel_) SDL_SensorClose(accel_);
    accel_ = nullptr;
}

void SdlInput::openController(int deviceIndex) {
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) return;
    controllerAccel_ = SDL_GameControllerHasSensor(controller_, SDL_SENSOR_ACCEL) &&
                       SDL_GameControllerSetSensorEnabled(controller_, SDL_SENSOR_ACCEL,
                                                          tiltEnabled_ ? SDL_TRUE : SDL_FALSE) == 0;
    log("INPUT: gamepad %s (tilt from its %s)", SDL_GameControllerName(controller_),
        controllerAccel_ ? "motion sensor" : "left stick");
}

void SdlInput::closeController() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    controllerAccel_ = false;
}

void SdlInput::setTiltEnabled(bool enabled) {
    if (enabled == tiltEnabled_) return;
    tiltEnabled_ = enabled;
    if (enabled) {
        openSensors();
        tiltSent_ = false;  // report the reading afresh
    } else {
        closeSensors();
    }
    if (controller_ && controllerAccel_) {
        SDL_GameControllerSetSensorEnabled(controller_, SDL_SENSOR_ACCEL, enabled ? SDL_TRUE : SDL_FALSE);
    }
}

void SdlInput::poll(const InputMapping& mapping, std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, mapping, out);

    if (!tiltEnabled_) return;
    const float tilt = readTilt();
    if (!tiltSent_ || std::fabs(tilt - lastTilt_) > kTiltEpsilon) {
        InputEvent ev;
        ev.type = InputType::Tilt;
        ev.ax = tilt;
        out.push_back(ev);
        lastTilt_ = tilt;
        tiltSent_ = true;
    }
}

// The keys are not read here: they go to the engine as Left/Right key events (KeyboardKeys), and the
// engine's KeyboardTilt turns them into tilt, the same on every platform and in input scripts.
float SdlInput::readTilt() {
    float values[3] = {0, 0, 0};
    if (accel_ && SDL_SensorGetData(accel_, values, 3) == 0) return tiltFromAccel(values);
    if (controller_ && controllerAccel_ &&
        SDL_GameControllerGetSensorData(controller_, SDL_SENSOR_ACCEL, values, 3) == 0) {
        return tiltFromAccel(values);
    }
    if (controller_) {
        const int x = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
        if (std::abs(x) <= kStickDeadzone) return 0.0f;
        const float sign = x > 0 ? 1.0f : -1.0f;
        const float t = (static_cast<float>(std::abs(x)) - kStickDeadzone) / (32767.0f - kStickDeadzone);
        return sign * std::min(1.0f, t) * kStickTiltRange;
    }
    return 0.0f;
}

void SdlInput::touch(InputType type, float px, float py, const InputMapping& m, std::vector<InputEvent>& out) {
    // px, py: drawable pixels, y down. Design units: origin bottom-left of the picture, y up.
    InputEvent ev;
    ev.type = type;
    ev.x = (px - static_cast<float>(m.viewport.x)) * m.designWidth / static_cast<float>(std::max(1, m.viewport.w));
    ev.y = m.designHeight -
           (py - static_cast<float>(m.viewport.y)) * m.designHeight / static_cast<float>(std::max(1, m.viewport.h));
    lastX_ = ev.x;
    lastY_ = ev.y;
    out.push_back(ev);
}

void SdlInput::setBackground(bool background, std::vector<InputEvent>& out) {
    if (background == background_) return;
    background_ = background;
    if (background && (mouseHeld_ || fingerHeld_)) {
        // A touch cannot stay down while the game is away.
        InputEvent up;
        up.type = InputType::TouchUp;
        up.x = lastX_;
        up.y = lastY_;
        out.push_back(up);
        if (mouseHeld_) SDL_CaptureMouse(SDL_FALSE);
        mouseHeld_ = fingerHeld_ = false;
    }
    // Keys released while the game is away never report it; it is away, so none counts as held.
    if (background) keys_.releaseAll(out);
    InputEvent ev;
    ev.type = background ? InputType::Background : InputType::Foreground;
    out.push_back(ev);
}

namespace {

// The physical key; what it means to the engine is KeyboardKeys' rule, shared with the browser.
RawKey rawKey(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LEFT: return RawKey::ArrowLeft;
    case SDLK_RIGHT: return RawKey::ArrowRight;
    case SDLK_UP: return RawKey::ArrowUp;
    case SDLK_DOWN: return RawKey::ArrowDown;
    case SDLK_a: return RawKey::LetterA;
    case SDLK_d: return RawKey::LetterD;
    case SDLK_ESCAPE: return RawKey::Escape;
    case SDLK_AC_BACK: return RawKey::SystemBack;
    case SDLK_BACKSPACE: return RawKey::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return RawKey::Enter;
    default: return RawKey::Other;
    }
}

}  // namespace

void SdlInput::key(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out) {
    keys_.key(rawKey(k.keysym.sym), k.type == SDL_KEYDOWN, k.repeat != 0, textInput_, out);
}

void SdlInput::handle(const SDL_Event& e, const InputMapping& m, std::vector<InputEvent>& out) {
    switch (e.type) {
    case SDL_QUIT: {
        InputEvent ev;
        ev.type = InputType::Quit;
        out.push_back(ev);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseHeld_ || fingerHeld_) break;
        mouseHeld_ = true;
        SDL_CaptureMouse(SDL_TRUE);  // the release arrives even outside the window
        touch(InputType::TouchDown, e.button.x * m.pixelsPerPointX, e.button.y * m.pixelsPerPointY, m, out);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
        touch(InputType::TouchMove, e.motion.x * m.pixelsPerPointX, e.motion.y * m.pixelsPerPointY, m, out);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
        mouseHeld_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        touch(InputType::TouchUp, e.button.x * m.pixelsPerPointX, e.button.y * m.pixelsPerPointY, m, out);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 across the window; only the first finger down is followed.
        const float px = e.tfinger.x * static_cast<float>(m.drawableWidth);
        const float py = e.tfinger.y * static_cast<float>(m.drawableHeight);
        if (e.type == SDL_FINGERDOWN) {
            if (fingerHeld_ || mouseHeld_) break;
            fingerHeld_ = true;
            finger_ = e.tfinger.fingerId;
            touch(InputType::TouchDown, px, py, m, out);
        } else if (fingerHeld_ && e.tfinger.fingerId == finger_) {
            if (e.type == SDL_FINGERUP) fingerHeld_ = false;
            touch(e.type == SDL_FINGERUP ? InputType::TouchUp : InputType::TouchMove, px, py, m, out);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(e.key, out); break;
    case SDL_TEXTINPUT:
        if (textInput_ && e.text.text[0] != '\0') {
            InputEvent ev;
            ev.type = InputType::Text;
            ev.text = e.text.text;
            out.push_back(ev);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // A window that never had the focus (a desktop without a window manager gives it none) has not
        // left the foreground: only a loss after a gain, or minimising, sends the game away.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (hadFocus_) setBackground(true, out);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: setBackground(true, out); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            setBackground(false, out);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: setBackground(false, out); break;
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND: setBackground(true, out); break;
    case SDL_APP_DIDENTERFOREGROUND: setBackground(false, out); break;
    case SDL_CONTROLLERDEVICEADDED:
        if (!controller_) openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
            closeController();
            tiltSent_ = false;
        }
        break;
    default: break;
    }
}

}  // namespace sprig
