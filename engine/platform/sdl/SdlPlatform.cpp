#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/common/FrameSize.h"
#include "engine/platform/curl/CurlHttpClient.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlHangUp.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlText.h"

namespace sprig {
namespace {

constexpr Uint32 kWindowSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr Uint32 kDeviceSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// "zh_CN.UTF-8" -> "zh"; nothing usable -> "".
std::string languageOf(const char* locale) {
    if (!locale) return {};
    std::string code;
    for (const char* p = locale; *p && std::isalpha(static_cast<unsigned char>(*p)) && code.size() < 3; ++p) {
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    if (code.size() != 2) return {};  // "C", "POSIX" and three-letter codes say nothing we can use
    return code;
}

class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(const SdlPlatformOptions& options) : options_(options) {}

    ~SdlPlatform() override {
        hangUp_.reset();
        audio_.reset();
        input_.reset();
        text_.reset();
        renderer_.reset();
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
        if (devices_) SDL_QuitSubSystem(kDeviceSubsystems);
        if (windowed_) SDL_QuitSubSystem(kWindowSubsystems);
    }

    bool openHeadless(std::string& error) {
        // An offscreen surface and the software renderer: no video driver, no display, no audio device.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.frameWidth, options_.frameHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
            return false;
        }
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer) {
            error = std::string("cannot make the offscreen renderer: ") + SDL_GetError();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(renderer, options_.frameWidth, options_.frameHeight);
        text_ = std::make_unique<SdlText>();
        audio_ = createSdlAudio(true);
        return true;
    }

    bool openWindow(std::string& error) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(kWindowSubsystems) != 0) {
            error = std::string("cannot open a window: no display available (") + SDL_GetError() +
                    "); set DISPLAY or run with --headless";
            return false;
        }
        windowed_ = true;
        hangUp_ = std::make_unique<SdlHangUpAsQuit>();
        devices_ = SDL_InitSubSystem(kDeviceSubsystems) == 0;
        if (!devices_) log("INPUT: no gamepads or sensors (%s)", SDL_GetError());

        // The frame's size in points, shrunk to fit the screen if needed; its aspect ratio stays.
        int w = options_.frameWidth, h = options_.frameHeight;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            const double fit = std::min({1.0, 0.92 * usable.w / w, 0.92 * usable.h / h});
            w = std::max(1, static_cast<int>(w * fit));
            h = std::max(1, static_cast<int>(h * fit));
        }
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 90, 160);
        // SDL's software renderer (the fallback, or SDL_RENDER_DRIVER=software) draws into the window's
        // surface; with framebuffer acceleration on, SDL shows that surface through a second, GPU-emulating
        // renderer every frame, on a machine without a GPU several times the game's own drawing. Off, the
        // surface goes to the window directly. Only the window surface reads the hint, so an accelerated
        // renderer is untouched, and a user who set SDL_FRAMEBUFFER_ACCELERATION keeps theirs: the
        // environment wins over a hint set at normal priority.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(renderer, options_.frameWidth, options_.frameHeight);
        text_ = std::make_unique<SdlText>();
        audio_ = createSdlAudio(false);
        input_ = std::make_unique<SdlInput>();
        SDL_StopTextInput();  // SDL starts with typing on; edit boxes turn it on when they need it
        return true;
    }

    int frameWidth() const override { return options_.frameWidth; }
    int frameHeight() const override { return options_.frameHeight; }
    bool isHeadless() const override { return options_.headless; }

    TextureId createTexture(const Image& image) override { return renderer_->createTexture(image); }
    void destroyTexture(TextureId id) override { renderer_->destroyTexture(id); }

    void render(const RenderList& list) override {
        renderer_->draw(list);
        designWidth_ = list.designWidth;
        designHeight_ = list.designHeight;
        rendered_ = true;
        if (window_) {
            SDL_RenderPresent(renderer_->sdl());
            last_ = list;  // kept for screenshots: a presented window's back buffer is gone
        }
    }

    bool readPixels(Image& out) override {
        if (!rendered_) return false;
        return window_ ? renderer_->drawToImage(last_, out) : renderer_->readOutput(out);
    }

    void pollEvents(std::vector<InputEvent>& out) override {
        if (!input_) return;  // headless: the runner scripts the input
        InputMapping m;
        m.viewport = renderer_->viewport();
        SDL_GetRendererOutputSize(renderer_->sdl(), &m.drawableWidth, &m.drawableHeight);
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        m.pixelsPerPointX = static_cast<float>(m.drawableWidth) / static_cast<float>(std::max(1, ww));
        m.pixelsPerPointY = static_cast<float>(m.drawableHeight) / static_cast<float>(std::max(1, wh));
        m.designWidth = designWidth_ > 0 ? designWidth_ : static_cast<float>(options_.frameWidth);
        m.designHeight = designHeight_ > 0 ? designHeight_ : static_cast<float>(options_.frameHeight);
        input_->poll(m, out);
    }

    bool rasterizeText(const TextRequest& request, Image& out) override { return text_->rasterize(request, out); }

    AudioBackend& audio() override { return *audio_; }

    void startTextInput() override {
        if (!input_) return;
        input_->setTextInput(true);
        SDL_StartTextInput();
    }
    void stopTextInput() override {
        if (!input_) return;
        input_->setTextInput(false);
        SDL_StopTextInput();
    }

    void setAccelerometerEnabled(bool enabled) override {
        if (input_) input_->setTiltEnabled(enabled);
    }
    // A headless run reads no device at all, so it has none.
    bool hasMotionSensor() const override { return input_ && input_->hasMotionSensor(); }

    std::string preferredLanguage() override {
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            std::string code = languageOf(locales[0].language);
            SDL_free(locales);
            if (!code.empty()) return code;
        }
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            std::string code = languageOf(std::getenv(var));
            if (!code.empty()) return code;
        }
        return "en";
    }

    bool openUrl(const std::string& url) override {
        if (!window_) {
            log("openUrl: not opening %s in a headless run", url.c_str());
            return false;
        }
        if (SDL_OpenURL(url.c_str()) != 0) {
            log("openUrl: cannot open %s: %s", url.c_str(), SDL_GetError());
            return false;
        }
        return true;
    }

    void showErrorMessage(const std::string& message) override {
        if (!window_) return;  // headless: stderr says it all
        // The system's own dialog (on a device, SDL's alert); it returns when the player closes it.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, options_.title.c_str(), message.c_str(), window_) != 0) {
            log("WINDOW: cannot show the message box (%s)", SDL_GetError());
        }
    }

    HttpClient* http() override {
        if (!http_) http_ = createCurlHttpClient(options_.headless);
        return http_.get();
    }

    double nowSeconds() override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void sleepSeconds(double seconds) override {
        if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0 + 0.5));
    }

private:
    SdlPlatformOptions options_;
    bool windowed_ = false;
    std::unique_ptr<SdlHangUpAsQuit> hangUp_;
    bool devices_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlText> text_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<SdlInput> input_;
    RenderList last_;
    float designWidth_ = 0, designHeight_ = 0;
    bool rendered_ = false;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace

std::unique_ptr<Platform> createSdlPlatform(const SdlPlatformOptions& options, std::string& error) {
    if (!checkFrameSize(options.frameWidth, options.frameHeight, error)) return nullptr;
    auto platform = std::make_unique<SdlPlatform>(options);
    const bool ok = options.headless ? platform->openHeadless(error) : platform->openWindow(error);
    if (!ok) return nullptr;
    return platform;
}

}  // namespace sprig
