#include "App/AppDelegate.h"

#include <utility>

#include "App/AppAssets.h"
#include "App/AppCommon.h"
#include "App/AppSharedData.h"
#include "Front/GameStartLayer.h"
#include "World/ClimbCapture.h"
#include "World/WorldService.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

AppDelegate::AppDelegate() = default;

AppDelegate::AppDelegate(std::optional<std::string> worldBoard) : worldBoard_(std::move(worldBoard)) {}

AppDelegate::~AppDelegate() {
    AppSharedData* shared = AppSharedData::getInstance();
    if (shared->getWorld() == world_.get()) shared->setWorld(nullptr);
    if (shared->getClimbCapture() == climbCapture_.get()) shared->setClimbCapture(nullptr);
}

bool AppDelegate::applicationDidFinishLaunching() {
    sprig::Director* director = sprig::Director::getInstance();
    if (director->getOpenGLView() == nullptr) director->setOpenGLView(sprig::View::create("My Game"));
    // 640 wide whatever the device; the height follows its aspect ratio.
    director->getOpenGLView()->setDesignResolutionSize(640, 960, sprig::ResolutionPolicy::FIXED_WIDTH);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    // A missing or damaged atlas or picture stops the start here, before the first scene, rather than
    // leaving holes in a game; the director holds the reason, naming the file.
    world_ = std::make_unique<WorldService>(worldBoard_, director->getPlatform());
    AppSharedData::getInstance()->setWorld(world_.get());
    // Climbs that could not be sent before go out now, while the title plays.
    world_->sendUnsent();
    // Every climb is recorded from the start, so the one that ends well can be sent.
    climbCapture_.reset();
    climbCapture_ = std::make_unique<ClimbCapture>();
    AppSharedData::getInstance()->setClimbCapture(climbCapture_.get());

    if (AppCommon::appInit() && AppAssets::loadAll()) {
        sprig::Scene* scene = GameStartLayer::createScene();
        director->runWithScene(scene);
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    sprig::Director::getInstance()->stopAnimation();
    sprig::AudioEngine& audio = sprig::AudioEngine::getInstance();
    const bool playing = audio.isBackgroundMusicPlaying();
    AppSharedData::getInstance()->setMusicWasPlaying(playing);
    if (playing) audio.pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    sprig::Director::getInstance()->startAnimation();
    // The flag stays as it is: only the next trip to the background rewrites it.
    if (AppSharedData::getInstance()->getMusicWasPlaying()) sprig::AudioEngine::getInstance().resumeBackgroundMusic();
}

extern "C" __attribute__((visibility("default"))) void bop42_android_main() {
    sprig::logTagged("main", "bop42_android_main: creating the application");
    // The engine keeps the application for the life of the process (Application::getInstance()).
    new AppDelegate();
}
