/*
 * Joins the engine's Platform interface to the browser page: drawing goes to a WebRenderer, sound
 * to a WebAudio, and input, text drawing, language and links go through sprig_web_ calls.
 * createWebPlatform hands out a platform only once its renderer has opened. After that the page's
 * events wait until pollEvents drains them into the caller's list. render keeps the design size of
 * the last list, and pollEvents and setTextFieldArea use it to convert between fractions of the
 * canvas and design units, so both follow the latest frame.
 */
#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/events/KeyboardKeys.h"
#include "engine/platform/common/FrameSize.h"
#include "engine/platform/common/TextLayout.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebHttp.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebRenderer.h"

namespace sprig {
namespace {

// The numbers the page's script sends (sprig_web_events.js, sprig_web_keys.js): an enum that changes
// stops the build here instead of scrambling the page's input.
static_assert(static_cast<int>(InputType::TouchDown) == 0 && static_cast<int>(InputType::TouchMove) == 1 &&
              static_cast<int>(InputType::TouchUp) == 2 && static_cast<int>(InputType::KeyDown) == 3 &&
              static_cast<int>(InputType::KeyUp) == 4 && static_cast<int>(InputType::Tilt) == 5 &&
              static_cast<int>(InputType::Text) == 6 && static_cast<int>(InputType::Background) == 7 &&
              static_cast<int>(InputType::Foreground) == 8 && static_cast<int>(InputType::Composing) == 10 &&
              static_cast<int>(InputType::StorageChanged) == 11,
              "sprig_web_events.js numbers the input types 0..8, 10 and 11");
// pollEvents also relies on Other being the highest number here: it checks a key against the range
// 0 to Other before casting it.
static_assert(static_cast<int>(RawKey::ArrowLeft) == 0 && static_cast<int>(RawKey::ArrowRight) == 1 &&
              static_cast<int>(RawKey::ArrowUp) == 2 && static_cast<int>(RawKey::ArrowDown) == 3 &&
              static_cast<int>(RawKey::LetterA) == 4 && static_cast<int>(RawKey::LetterD) == 5 &&
              static_cast<int>(RawKey::Escape) == 6 && static_cast<int>(RawKey::SystemBack) == 7 &&
              static_cast<int>(RawKey::Backspace) == 8 && static_cast<int>(RawKey::Enter) == 9 &&
              static_cast<int>(RawKey::Other) == 10,
              "sprig_web_keys.js numbers the physical keys 0..10");

// A buffer from malloc, freed when it goes out of scope.
template <class T>
struct Malloced {
    // May be null, which free ignores. A copy would free the same buffer twice, so each one is
    // built in place from the call that returns the buffer and stays in that scope.
    T* p;
    ~Malloced() { std::free(p); }
};

class WebPlatform final : public Platform {
public:
    explicit WebPlatform(const WebPlatformOptions& options)
        : options_(options), audio_(options.scripted) {}

    // The renderer opens first: when it fails, the page is never told to listen, and error holds
    // the renderer's reason.
    bool open(std::string& error) {
        if (!renderer_.open(options_.frameWidth, options_.frameHeight, error)) return false;
        sprig_web_listen(options_.scripted ? 1 : 0);
        return true;
    }

    int frameWidth() const override { return options_.frameWidth; }
    int frameHeight() const override { return options_.frameHeight; }
    // A scripted run takes nothing from the page, as a native headless run takes nothing from a window.
    bool isHeadless() const override { return options_.scripted; }

    TextureId createTexture(const Image& image) override { return renderer_.createTexture(image); }
    TextureId createTextureFromFile(const std::string& fullPath, int& width, int& height) override {
        return renderer_.createTextureFromFile(fullPath, width, height);
    }
    void destroyTexture(TextureId id) override { renderer_.destroyTexture(id); }
    bool updateTexture(TextureId id, const Image& image) override { return renderer_.updateTexture(id, image); }

    void render(const RenderList& list) override {
        renderer_.draw(list);
        // Stored as given, even when zero; the readers below put the frame size in its place.
        designWidth_ = list.designWidth;
        designHeight_ = list.designHeight;
    }
    bool readPixels(Image& out) override { return renderer_.readPixels(out); }

    void pollEvents(std::vector<InputEvent>& out) override {
        // Before the first render, or when the list gave no design size, the frame's own pixels
        // serve as design units, the same fallback the renderer draws with.
        const float dw = designWidth_ > 0 ? designWidth_ : static_cast<float>(options_.frameWidth);
        const float dh = designHeight_ > 0 ? designHeight_ : static_cast<float>(options_.frameHeight);
        audio_.poll();
        float fields[6];
        // Takes events until the page answers with a negative type, so one call empties the queue.
        // Which of the six fields mean something depends on the type, and each case reads only its
        // own.
        for (int type; (type = sprig_web_next_event(fields)) >= 0;) {
            InputEvent ev;
            ev.type = static_cast<InputType>(type);
            switch (ev.type) {
            case InputType::TouchDown:
            case InputType::TouchMove:
            case InputType::TouchUp:
                // The page gives 0..1 across the canvas from its top-left; design units run up from the bottom.
                ev.x = fields[0] * dw;
                // With a design height of 960, a touch a quarter of the way down (0.25) lands at y
                // = 720.
                ev.y = (1.0f - fields[1]) * dh;
                break;
            case InputType::Tilt:
                ev.ax = fields[2];
                ev.ay = fields[3];
                ev.az = fields[4];
                break;
            case InputType::KeyDown:
            case InputType::KeyUp: {
                // The page sends the physical key; what it means is KeyboardKeys' rule, as on the desktop.
                const int raw = static_cast<int>(fields[5]);
                // A number outside 0..10, such as -1 or 25, becomes Other, so no value without a
                // name reaches KeyboardKeys.
                const RawKey key = raw >= 0 && raw <= static_cast<int>(RawKey::Other) ? static_cast<RawKey>(raw) : RawKey::Other;
                // KeyboardKeys is given the output list itself; the continue then keeps the raw
                // event from being pushed as well.
                keys_.key(key, ev.type == InputType::KeyDown, fields[0] != 0, fields[1] != 0, out);
                continue;
            }
            // The event is pushed after the switch, so whatever releaseAll adds to the list comes
            // before Background.
            case InputType::Background:
                // Keys released while the page is hidden never report it; none counts as held.
                keys_.releaseAll(out);
                break;
            case InputType::Text: {
                Malloced<char> text{sprig_web_event_text()};
                // Text that is null or empty is dropped as nothing typed; the buffer is still
                // freed on continue.
                if (!text.p || !*text.p) continue;
                ev.text = text.p;
                break;
            }
            case InputType::Composing: {
                Malloced<char> text{sprig_web_event_text()};
                // Unlike Text, an empty string still goes out as an event, so the game can learn
                // that nothing is being composed any more.
                if (text.p) ev.text = text.p;
                break;
            }
            // The remaining types, such as Foreground and StorageChanged, carry no data beyond the
            // type.
            default: break;
            }
            out.push_back(std::move(ev));
        }
    }

    bool rasterizeText(const TextRequest& request, Image& out) override {
        // Cleared first, so a failed call leaves an empty image and not the caller's old pixels.
        out = Image{};
        const TextLayout layout = layoutText(request);
        // Packed as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000. The colour carries no
        // alpha here.
        const int ink = (request.color.r << 16) | (request.color.g << 8) | request.color.b;
        int w = 0, h = 0;
        Malloced<std::uint8_t> pixels{sprig_web_text(layout.text.c_str(), layout.font.family.c_str(), layout.font.bold,
                                                     layout.font.italic, layout.pixelSize, layout.hAlign, layout.vAlign,
                                                     layout.boxWidth, layout.boxHeight, ink, kMaxTextImageSide, &w, &h)};
        if (!pixels.p || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        // Four bytes a pixel, so 200 x 50 copies 40000. The cast comes first so that the whole
        // product is computed in size_t, not int.
        out.rgba.assign(pixels.p, pixels.p + static_cast<std::size_t>(w) * h * 4);
        inkClearPixels(out, request.color);
        return true;
    }

    AudioBackend& audio() override { return audio_; }

    void startTextInput() override { sprig_web_set_text_input(1); }
    void stopTextInput() override { sprig_web_set_text_input(0); }
    // The page takes the field's place in 0..1 of the canvas from its top-left, as its touches come.
    void setTextFieldArea(const Rect& area) override {
        const float dw = designWidth_ > 0 ? designWidth_ : static_cast<float>(options_.frameWidth);
        const float dh = designHeight_ > 0 ? designHeight_ : static_cast<float>(options_.frameHeight);
        // An area with no width or height is sent as four zeros instead of being converted.
        if (area.size.width <= 0 || area.size.height <= 0) {
            sprig_web_set_text_field(0, 0, 0, 0);
            return;
        }
        // The flip swaps the edges: the field's upper edge, getMaxY, gives the smaller page value.
        // In a 960 high design, a field from y 96 to 192 becomes 0.8 to 0.9.
        sprig_web_set_text_field(area.getMinX() / dw, 1.0f - area.getMaxY() / dh, area.getMaxX() / dw,
                                 1.0f - area.getMinY() / dh);
    }

    void setAccelerometerEnabled(bool enabled) override { sprig_web_set_tilt_enabled(enabled ? 1 : 0); }
    bool hasMotionSensor() const override { return !options_.scripted && sprig_web_has_motion_sensor() != 0; }

    bool canQuit() const override { return false; }

    std::string preferredLanguage() override {
        Malloced<char> code{sprig_web_language()};
        // A null or empty answer falls back to English, so callers get a non-empty code.
        return code.p && *code.p ? std::string(code.p) : std::string("en");
    }

    bool openUrl(const std::string& url) override {
        if (options_.scripted) {
            log("openUrl: not opening %s in a scripted run", url.c_str());
            return false;
        }
        return sprig_web_open_url(url.c_str()) != 0;
    }

    float assetArrival(const std::string& fullPath) override { return sprig_web_asset_arrival(fullPath.c_str()); }
    // Borrowed: the platform owns the client, and the pointer must not outlive it.
    HttpClient* http() override { return http_.get(); }

    // The browser's clock counts milliseconds from its own starting point, so use differences
    // between readings, not a reading as a date.
    double nowSeconds() override { return emscripten_get_now() / 1000.0; }
    // The page cannot sleep: its frames come from the browser.
    void sleepSeconds(double) override {}

private:
    WebPlatformOptions options_;
    WebRenderer renderer_;
    WebAudio audio_;
    std::unique_ptr<HttpClient> http_ = createWebHttpClient();
    float designWidth_ = 0, designHeight_ = 0;
    // Lives across polls, because a key pressed in one poll may be released in a later one.
    KeyboardKeys keys_;
};

}  // namespace

// A refused frame size returns before a platform is built. If open fails, the half-opened platform
// is destroyed on return, and the renderer's destructor releases what it had made.
std::unique_ptr<Platform> createWebPlatform(const WebPlatformOptions& options, std::string& error) {
    if (!checkFrameSize(options.frameWidth, options.frameHeight, error)) return nullptr;
    auto platform = std::make_unique<WebPlatform>(options);
    if (!platform->open(error)) return nullptr;
    return platform;
}

}  // namespace sprig
