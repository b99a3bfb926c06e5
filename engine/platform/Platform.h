#pragma once
// The contract between the engine and a platform backend (a desktop window, an offscreen surface for
// headless runs, the browser's page through WebGL and the canvas, or the null backend of unit tests).
// Nothing above this header sees SDL, the page or any other native type: backends convert native events
// and resources here, at the edge, with the rules they share from platform/common/ and the keyboard's
// from events/KeyboardKeys.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Image.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/net/HttpClient.h"
#include "engine/render/RenderList.h"

namespace sprig {

enum class InputType {
    TouchDown,    // x, y in design units (origin bottom-left of the visible area)
    TouchMove,
    TouchUp,
    KeyDown,      // key
    KeyUp,        // key
    Tilt,         // ax, ay, az in units of g: the current device acceleration, until the next Tilt
    Text,         // text: committed text input (UTF-8) for the focused edit box
    Background,   // the application lost the foreground (focus lost, minimised)
    Foreground,   // the application regained it
    Quit,         // the user closed the window
    Composing,    // text: the word an input method is still composing (UTF-8), shown but not yet typed;
                  // empty once it is committed (a Text event follows) or dropped
    StorageChanged,  // the saved files were changed by another instance of the game (a second browser tab)
};

// Key codes are the engine's own; Back is shared with Escape.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Enter = 35,
    Backspace = 7,
    Left = 26,
    Right = 27,
    Up = 28,
    Down = 29,
    Other = 1000,
};

struct InputEvent {
    InputType type = InputType::TouchDown;
    float x = 0, y = 0;
    float ax = 0, ay = 0, az = 0;
    KeyCode key = KeyCode::None;
    std::string text;
};

struct TextRequest {
    std::string text;        // UTF-8, may contain "\n"
    std::string fontName;    // family name such as "Arial", "Helvetica Neue Bold"
    float fontSize = 12;     // design units; the backend renders at `scale` pixels per unit
    int hAlign = 0;          // 0 left, 1 centre, 2 right
    int vAlign = 0;          // 0 top, 1 centre, 2 bottom
    float boxWidth = 0;      // 0: as wide as the text
    float boxHeight = 0;     // 0: as high as the text
    float scale = 1;         // pixels per design unit to rasterise at (for sharp text)
    Color3B color;           // the ink of plain glyphs; colour glyphs (emoji) keep their own colours
};

// Audio output. File names arrive already resolved to full paths. Every call is cheap and returns at once.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;  // keeps the data loaded
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;  // false while paused or stopped
    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an effect id > 0, or 0 when the effect cannot be played.
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Size of the drawable in pixels; the engine derives the visible area from it.
    virtual int frameWidth() const = 0;
    virtual int frameHeight() const = 0;
    virtual bool isHeadless() const = 0;

    // Textures. createTexture returns 0 when the picture cannot be uploaded.
    virtual TextureId createTexture(const Image& image) = 0;
    virtual void destroyTexture(TextureId id) = 0;
    // Replaces the pixels of texture `id` with `image`, which has the texture's size: cheaper than a new
    // texture where the backend can write into the one it has (a label whose text changed). False when
    // it cannot; the caller then makes a new texture.
    virtual bool updateTexture(TextureId id, const Image& image) { (void)id; (void)image; return false; }
    // A picture or atlas file the platform opened on its own (a browser decodes the pictures off its
    // main thread as they arrive, and the later atlases once it has their key), uploaded as a texture:
    // its id, and its size in pixels in `width` and `height`. 0 when the platform holds no such picture ready (none decoded,
    // not done yet, its decoding failed, or too large to upload): the engine then decodes the file's
    // bytes itself, which names a damaged file as everywhere. Each decoded picture is handed out once.
    virtual TextureId createTextureFromFile(const std::string& fullPath, int& width, int& height) {
        (void)fullPath; (void)width; (void)height;
        return 0;
    }

    // Draws one frame. `list` is in design units; the backend maps it onto the drawable.
    virtual void render(const RenderList& list) = 0;
    // The pixels of the frame last rendered (for screenshots), in design-size-scaled pixels.
    virtual bool readPixels(Image& out) = 0;

    // Appends every pending input event, already converted to engine terms.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;

    // Text rasterised in `request.color` on transparent, colour glyphs (emoji) in their own colours; the
    // image's size in pixels is the text's box at `scale`.
    virtual bool rasterizeText(const TextRequest& request, Image& out) = 0;

    virtual AudioBackend& audio() = 0;

    // Keyboard text input for edit boxes (the platform's IME where it has one).
    virtual void startTextInput() = 0;
    virtual void stopTextInput() = 0;
    // The edit field the player sees this frame, in design units (an empty rect: none). A browser opens
    // its keyboard only for a focus given inside the tap's own handler, before the engine hears of the
    // tap, so the page must know where a tap starts editing.
    virtual void setTextFieldArea(const Rect& area) { (void)area; }

    // Accelerometer: the platform may stop reading the sensor when disabled.
    virtual void setAccelerometerEnabled(bool enabled) = 0;
    // Whether tilt can come from a motion sensor (the device's own or a gamepad's); without one the
    // player steers with keys or a stick, and screens that teach tilting say so.
    virtual bool hasMotionSensor() const = 0;

    // The device's language as an ISO 639-1 code ("en", "zh", ...), from the system locale.
    virtual std::string preferredLanguage() = 0;

    // Whether the application can end itself. A browser page cannot close its own tab: a quit there would
    // only stop the frames and leave a screen whose buttons do nothing.
    virtual bool canQuit() const { return true; }

    // Opens a URL with the user's default handler. Returns false when nothing could be started.
    virtual bool openUrl(const std::string& url) = 0;

    // A start that cannot go on (a missing or damaged asset): the message, already on stderr, shown to
    // a player who launched a window and sees no terminal, in a dialog that waits to be closed. Only
    // called for window runs; a backend with no way to show one leaves it out.
    virtual void showErrorMessage(const std::string& message) { (void)message; }

    // Where the asset root arrives in pieces (a browser downloads the title's files first and the rest
    // while the title is shown): how far the file at `fullPath` has come, from 0 to 1 (1: on hand), and
    // asking for one still missing starts its download. -1 for a file the platform does not bring in
    // pieces, which is every file where the asset root is on disk.
    virtual float assetArrival(const std::string& fullPath) { (void)fullPath; return -1; }

    // Requests to web services, or null where the platform has no network.
    virtual HttpClient* http() { return nullptr; }

    // Real time in seconds (monotonic), used only to pace a window run; headless runs never read it.
    virtual double nowSeconds() = 0;
    virtual void sleepSeconds(double seconds) = 0;
};

}  // namespace sprig
