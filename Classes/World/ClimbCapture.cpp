/*
 * Switches the director between two modes by swapping its input gate and frame-start hook.
 * Normally the gate shows each event to the recorder and lets it through, and a climb's text is
 * collected when it ends. While watching, the hook feeds one frame of recorded events at a time
 * and the gate holds back the player's own. The design resolution changes with the mode, so
 * starting and stopping must each set gate, hook and resolution before the scene is replaced.
 */
#include "World/ClimbCapture.h"

#include <cmath>

#include "App/GameVersion.h"
#include "Game/Climb/ClimbReplay.h"
#include "Game/Utils/GameSound.h"
#include "World/WatchBanner.h"
#include "World/WorldBoardLayer.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 960;

// The visible height a climb was played with: the design width fills its screen, the height follows.
float visibleHeightOf(const ClimbSetup& setup) {
    if (setup.screenWidth <= 0 || setup.screenHeight <= 0) return kDesignHeight;
    const float scale = static_cast<float>(setup.screenWidth) / kDesignWidth;
    // A 1080 x 1920 screen has scale 1.6875, and 1920 / 1.6875 = 1137.8 is rounded up to 1138.
    return std::ceil(static_cast<float>(setup.screenHeight) / scale);
}

void useDesign(float height, sprig::ResolutionPolicy policy) {
    if (sprig::View* view = sprig::Director::getInstance()->getOpenGLView()) {
        view->setDesignResolutionSize(kDesignWidth, height, policy);
    }
}

}  // namespace

ClimbCapture::ClimbCapture() { installRecorder(); }

ClimbCapture::~ClimbCapture() {
    sprig::Director* director = sprig::Director::getInstance();
    // Both callbacks can hold this object's address, so they must be gone from the director before
    // it is destroyed.
    director->setInputGate(nullptr);
    director->setFrameStartHook(nullptr);
}

void ClimbCapture::installRecorder() {
    sprig::Director* director = sprig::Director::getInstance();
    // The hook is cleared because it is set only for watching; left in place, it would go on being
    // called every frame after the return to recording.
    director->setFrameStartHook(nullptr);
    director->setInputGate([this, director](const sprig::InputEvent& event) {
        recorder_.observe(director->getTotalFrames(), event);
        return true;
    });
}

void ClimbCapture::climbBegins() {
    if (watching_) return;  // a watched climb is not the player's
    recorder_.begin(sprig::Director::getInstance()->getTotalFrames());
}

std::string ClimbCapture::climbEnded(const std::string& header) {
    // A watched climb also ends here with "": startWatching() cancels the recorder and
    // climbBegins() does not restart it while watching.
    if (!recorder_.recording()) return {};
    return recorder_.finish(header);
}

bool ClimbCapture::startWatching(const std::string& input, const std::string& name, std::string& error) {
    if (watching_) return false;
    ClimbRecording rec;
    // Parsing goes into a local and the version is compared before any member changes, so a
    // refused recording leaves the current mode and screen as they were.
    if (!parseClimbRecording(input, rec, error)) return false;
    if (rec.version != gameVersion()) {
        error = "the climb was played on version " + rec.version + ", this game is " + gameVersion();
        return false;
    }
    watched_ = std::move(rec);
    // The feed is built from watched_, since rec has just been moved from.
    feed_ = std::make_unique<ClimbFeed>(watched_.events);
    watchedName_ = name;
    watching_ = true;
    stopping_ = false;
    watchFrame_ = 0;
    recorder_.cancel();
    sprig::log("WATCH: %s's climb of %zu events", name.c_str(), watched_.events.size());

    // The climb sees the screen it was played on, fitted to this one.
    useDesign(visibleHeightOf(watched_.setup), sprig::ResolutionPolicy::EXACT_FIT);
    sprig::Director* director = sprig::Director::getInstance();
    director->setInputGate([this](const sprig::InputEvent& event) { return watchGate(event); });
    director->setFrameStartHook([this] { watchFrame(); });
    // The stage steps first in the frame the next hook call feeds as frame 0, as a replay counts.
    director->replaceScene(createClimbStage(watched_.setup));
    return true;
}

void ClimbCapture::watchFrame() {
    if (!watching_) return;
    // The flag marks events as recorded ones while the feed delivers them, so watchGate() can tell
    // them from the player's.
    feeding_ = true;
    feed_->deliver(watchFrame_++);
    feeding_ = false;
    showBanner();
}

void ClimbCapture::showBanner() {
    sprig::Scene* scene = sprig::Director::getInstance()->getRunningScene();
    // The banner is a child of the running scene and is lost when that scene is replaced, so each
    // frame looks for its tag and adds a new one if it is missing.
    if (!scene || scene->getChildByTag(kBannerTag)) return;
    if (WatchBanner* banner = WatchBanner::create(watchedName_, kBannerHeight)) scene->addChild(banner, 10000, kBannerTag);
}

bool ClimbCapture::watchGate(const sprig::InputEvent& event) {
    // This test comes first so that a recorded back key or a recorded touch at banner height
    // reaches the game and does not end the watching.
    if (feeding_) return true;
    switch (event.type) {
        case sprig::InputType::Background:
        case sprig::InputType::Foreground:
        case sprig::InputType::Quit:
            return true;  // the application's life goes on as always
        case sprig::InputType::KeyUp:
            if (event.key == sprig::KeyCode::Back) stopWatching();
            return false;
        case sprig::InputType::TouchUp:
            if (event.y <= kBannerHeight) stopWatching();
            return false;
        default:
            return false;  // the climb's own input plays; the player's waits
    }
}

void ClimbCapture::stopWatching() {
    // A second back key or tap finds watching_ already false and returns, so the sound and the
    // scene change happen once per watched climb.
    if (!watching_ || stopping_) return;
    stopping_ = true;
    sprig::log("WATCH: back from %s's climb after %llu frames", watchedName_.c_str(),
               static_cast<unsigned long long>(watchFrame_));
    GameSound::playEffect("button.wav");
    watching_ = false;
    installRecorder();
    // The fitted shape of the watched climb is undone before createScene(), so the board is laid
    // out on the normal design size.
    useDesign(kDesignHeight, sprig::ResolutionPolicy::FIXED_WIDTH);
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, WorldBoardLayer::createScene()));
}
