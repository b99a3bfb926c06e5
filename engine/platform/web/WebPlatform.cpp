#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebRenderer.h"

namespace sprig {
namespace {

constexpr int kMaxPixelSize = 1024;  // the largest font size drawn, in pixels
constexpr int kMaxImageSide = 8192;  // the largest label picture

// A buffer from malloc, freed when it goes out of scope.
template <class T>
struct Malloced {
    T* p;
    ~Malloced() { std::free(p); }
};

class WebPlatform final : public Platform {
public:
    explicit WebPlatform(const WebPlatformOptions& options)
        : options_(options), audio_(options.scripted) {}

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
    void destroyTexture(TextureId id) override { renderer_.destroyTexture(id); }
    bool updateTexture(TextureId id, const Image& image) override { return renderer_.updateTexture(id, image); }

    void render(const RenderList& list) override {
        renderer_.draw(list);
        designWidth_ = list.designWidth;
        designHeight_ = list.designHeight;
    }
    bool readPixels(Image& out) override { return renderer_.readPixels(out); }

    void pollEvents(std::vector<InputEvent>& out) override {
        const float dw = designWidth_ > 0 ? designWidth_ : static_cast<float>(options_.frameWidth);
        const float dh = designHeight_ > 0 ? designHeight_ : static_cast<float>(options_.frameHeight);
        audio_.poll();
        float fields[6];
        for (int type; (type = sprig_web_next_event(fields)) >= 0;) {
            InputEvent ev;
            ev.type = static_cast<InputType>(type);
            switch (ev.type) {
            case InputType::TouchDown:
            case InputType::TouchMove:
            case InputType::TouchUp:
                // The page gives 0..1 across the canvas from its top-left; design units run up from the bottom.
                ev.x = fields[0] * dw;
                ev.y = (1.0f - fields[1]) * dh;
                break;
            case InputType::Tilt:
                ev.ax = fields[2];
                ev.ay = fields[3];
                ev.az = fields[4];
                break;
            case InputType::KeyDown:
            case InputType::KeyUp: ev.key = static_cast<KeyCode>(static_cast<int>(fields[5])); break;
            case InputType::Text: {
                Malloced<char> text{sprig_web_event_text()};
                if (!text.p || !*text.p) continue;
                ev.text = text.p;
                break;
            }
            case InputType::Composing: {
                Malloced<char> text{sprig_web_event_text()};
                if (text.p) ev.text = text.p;
                break;
            }
            default: break;
            }
            out.push_back(std::move(ev));
        }
    }

    bool rasterizeText(const TextRequest& request, Image& out) override {
        out = Image{};
        const float scale = request.scale > 0 ? request.scale : 1.0f;
        const float pixelSize = std::clamp(std::round(request.fontSize * scale), 1.0f, static_cast<float>(kMaxPixelSize));
        const int boxW = request.boxWidth > 0 ? static_cast<int>(std::ceil(request.boxWidth * scale)) : 0;
        const int boxH = request.boxHeight > 0 ? static_cast<int>(std::ceil(request.boxHeight * scale)) : 0;
        const int ink = (request.color.r << 16) | (request.color.g << 8) | request.color.b;
        int w = 0, h = 0;
        Malloced<std::uint8_t> pixels{sprig_web_text(request.text.c_str(), request.fontName.c_str(), pixelSize,
                                                     request.hAlign, request.vAlign, boxW, boxH, ink, kMaxImageSide, &w, &h)};
        if (!pixels.p || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        out.rgba.assign(pixels.p, pixels.p + static_cast<std::size_t>(w) * h * 4);
        return true;
    }

    AudioBackend& audio() override { return audio_; }

    void startTextInput() override { sprig_web_set_text_input(1); }
    void stopTextInput() override { sprig_web_set_text_input(0); }
    // The page takes the field's place in 0..1 of the canvas from its top-left, as its touches come.
    void setTextFieldArea(const Rect& area) override {
        const float dw = designWidth_ > 0 ? designWidth_ : static_cast<float>(options_.frameWidth);
        const float dh = designHeight_ > 0 ? designHeight_ : static_cast<float>(options_.frameHeight);
        if (area.size.width <= 0 || area.size.height <= 0) {
            sprig_web_set_text_field(0, 0, 0, 0);
            return;
        }
        sprig_web_set_text_field(area.getMinX() / dw, 1.0f - area.getMaxY() / dh, area.getMaxX() / dw,
                                 1.0f - area.getMinY() / dh);
    }

    void setAccelerometerEnabled(bool enabled) override { sprig_web_set_tilt_enabled(enabled ? 1 : 0); }
    bool hasMotionSensor() const override { return !options_.scripted && sprig_web_has_motion_sensor() != 0; }

    bool canQuit() const override { return false; }

    std::string preferredLanguage() override {
        Malloced<char> code{sprig_web_language()};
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

    double nowSeconds() override { return emscripten_get_now() / 1000.0; }
    // The page cannot sleep: its frames come from the browser.
    void sleepSeconds(double) override {}

private:
    WebPlatformOptions options_;
    WebRenderer renderer_;
    WebAudio audio_;
    float designWidth_ = 0, designHeight_ = 0;
};

}  // namespace

std::unique_ptr<Platform> createWebPlatform(const WebPlatformOptions& options, std::string& error) {
    if (options.frameWidth <= 0 || options.frameHeight <= 0 || options.frameWidth > 16384 ||
        options.frameHeight > 16384) {
        error = "bad frame size " + std::to_string(options.frameWidth) + "x" + std::to_string(options.frameHeight);
        return nullptr;
    }
    auto platform = std::make_unique<WebPlatform>(options);
    if (!platform->open(error)) return nullptr;
    return platform;
}

}  // namespace sprig
