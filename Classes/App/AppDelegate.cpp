#include "App/AppDelegate.h"

#include <utility>

#include "App/AppAssets.h"
#include "App/AppCommon.h"
#include "App/AppSharedData.h"
#include "App/GameVersion.h"
#include "Game/Climb/ClimbRecording.h"
#include "Game/Climb/ClimbReplay.h"
#include "Game/Utils/GameGlobal.h"
#include "Front/GameStartLayer.h"
#include "World/ClimbCapture.h"
#include "World/WatchClimb.h"
#include "World/WorldService.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/ArtDensity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"

AppDelegate::AppDelegate() = default;

AppDelegate::AppDelegate(const ClimbSetup& climb) : climb_(climb) {}

AppDelegate::~AppDelegate() {
    AppSharedData* shared = AppSharedData::getInstance();
    if (shared->getWorld() == world_.get()) shared->setWorld(nullptr);
    if (shared->getClimbCapture() == climbCapture_.get()) shared->setClimbCapture(nullptr);
}

bool AppDelegate::prepare() {
    sprig::Director* director = sprig::Director::getInstance();
    if (director->getOpenGLView() == nullptr) director->setOpenGLView(sprig::View::create("My Game"));
    // 640 wide whatever the device; the height follows its aspect ratio.
    director->getOpenGLView()->setDesignResolutionSize(640, 960, sprig::ResolutionPolicy::FIXED_WIDTH);
    // The art ships at 1x, 2x and 3x: the copy read is the one drawn for this frame's pixels per unit.
    sprig::TextureCache::getInstance().setArtDensity(
        sprig::fittingArtDensity(director->getOpenGLView()->getScaleX()));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    // A missing or damaged atlas or picture stops the start here, before the first scene, rather than
    // leaving holes in a game; the director holds the reason, naming the file. The other screens' files
    // load here too when they are already on hand (always, on the desktop); a browser still bringing
    // them in loads them when a screen that needs them is opened (PlayFilesGate).
    return AppCommon::appInit() && AppAssets::loadTitle() && (AppAssets::playArrival() < 1 || AppAssets::loadPlay());
}

bool AppDelegate::prepareClimbs() {
    if (!prepare() || !AppAssets::loadPlay()) return false;
    Singleton<GameGlobal>::instance()->createPools();
    return !sprig::Director::getInstance()->hasResourceError();
}

bool AppDelegate::applicationDidFinishLaunching() {
    sprig::Director* director = sprig::Director::getInstance();
    if (!climb_) {
        startWorld();
        if (prepare()) director->runWithScene(GameStartLayer::createScene());
        if (!watchOnLaunch_.empty()) WatchClimb::watchById(watchOnLaunch_, [](const std::string&) {});
        return true;
    }
    // A single climb (played again to judge it, or the program's --climb) records and sends nothing.
    if (!prepareClimbs()) return true;
    if (climb_->carry.empty()) {
        *climb_ = ClimbSetup::forPlayer(climb_->fadeSeconds);
        climb_->carry = ClimbCarry::capture();
    }
    director->runWithScene(createClimbStage(*climb_));
    return true;
}

void AppDelegate::startWorld() {
    AppSharedData* shared = AppSharedData::getInstance();
    world_ = std::make_unique<WorldService>(worldBoard_, sprig::Director::getInstance()->getPlatform());
    shared->setWorld(world_.get());
    // Climbs that could not be sent before go out now, while the title plays.
    world_->sendUnsent();
    // Every climb is recorded from its first frame, so the one that ends can be sent.
    climbCapture_.reset();
    climbCapture_ = std::make_unique<ClimbCapture>();
    shared->setClimbCapture(climbCapture_.get());
}

std::vector<std::string> AppDelegate::recordingHeader() {
    if (!climb_ || climb_->carry.empty()) return {"version " + gameVersion()};
    return climbHeaderLines(*climb_);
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
