// Start-up, the per-build settings and the background/foreground music rule.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "App/AppCommon.h"
#include "App/AppDelegate.h"
#include "App/AppSettings.h"
#include "App/AppSharedData.h"
#include "BuildSettings.h"
#include "WorldFixture.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

namespace {

class AppStart : public worldtest::WorldTest {
protected:
    // Tests start and stop music through engineAudio() and read from audio(), by call name, what
    // reached the platform.
    sprig::RecordingAudio& audio() { return bop42test::platform().recordingAudio(); }
    sprig::AudioEngine& engineAudio() { return sprig::AudioEngine::getInstance(); }
    AppDelegate app;
};

}  // namespace

TEST_F(AppStart, LaunchSetsUpTheViewPathsAndFirstScene) {
    sprig::Director* director = sprig::Director::getInstance();
    // The view, the statistics and the interval are first set to values the launch has to change,
    // so the checks below can't pass on what was there before.
    director->setOpenGLView(nullptr);
    director->setDisplayStats(true);
    director->setAnimationInterval(0.5);
    bop42test::LogCapture log;

    EXPECT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "My Game");
    EXPECT_EQ(director->getVisibleSize().width, 640);
    EXPECT_EQ(director->getVisibleSize().height, 960);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(log.contains("AdWrapper")) << "ads are off in this build";

    const char* expected[] = {"app_ios", "app_android", "image", "image/quit", "sound", "image/tplfw", "sound/tplfw"};
    const auto& paths = sprig::FileUtils::getInstance().getSearchPaths();
    // The asset root itself stays the last entry.
    ASSERT_EQ(paths.size(), 8u);
    EXPECT_EQ(paths[7], sprig::FileUtils::getInstance().getAssetRoot());
    // Order matters as well as presence, so each path is compared at its own index. Only its end
    // is compared, because the part before it depends on where the assets lie.
    for (std::size_t i = 0; i < 7; ++i) {
        const std::string tail = std::string(expected[i]) + "/";
        EXPECT_EQ(paths[i].substr(paths[i].size() - tail.size()), tail) << paths[i];
    }
    step(1);
    EXPECT_NE(director->getRunningScene(), nullptr);
}

TEST_F(AppStart, AFrameOfAnotherShapeKeepsTheWidthAndFollowsWithTheHeight) {
    struct Case {
        int w, h;
        float visibleHeight;
    };
    // The width stays 640 and the height is 640 * h / w, rounded up: 1080 x 1920 gives 1137.8 and
    // so 1138, 768 x 1024 gives 853.3 and so 854.
    for (const Case c : {Case{1080, 1920, 1138}, Case{720, 1280, 1138}, Case{768, 1024, 854}, Case{640, 960, 960}}) {
        bop42test::platform().setFrameSize(c.w, c.h);
        // With no view set, the launch has to provide one for the new frame size, as in the launch
        // test above.
        sprig::Director::getInstance()->setOpenGLView(nullptr);
        app.applicationDidFinishLaunching();
        EXPECT_EQ(sprig::Director::getInstance()->getVisibleSize().width, 640) << c.w << "x" << c.h;
        EXPECT_EQ(sprig::Director::getInstance()->getVisibleSize().height, c.visibleHeight) << c.w << "x" << c.h;
        sprig::Director::getInstance()->reset();
    }
}

TEST_F(AppStart, BackgroundPausesPlayingMusicAndForegroundResumesIt) {
    engineAudio().playBackgroundMusic("game_bg.mp3", true);
    // Clearing the record after the music has started leaves only the calls made by the two
    // application hooks to be counted.
    audio().clear();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(sprig::Director::getInstance()->isAnimating());
    EXPECT_TRUE(AppSharedData::getInstance()->getMusicWasPlaying());
    EXPECT_EQ(audio().count("pauseMusic"), 1);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(sprig::Director::getInstance()->isAnimating());
    EXPECT_EQ(audio().count("resumeMusic"), 1);
    EXPECT_TRUE(AppSharedData::getInstance()->getMusicWasPlaying()) << "the flag is not cleared";

    // A scene stops the music; the next trip away stores false and nothing comes back.
    engineAudio().stopBackgroundMusic();
    // The flag is still true from the first trip, so the false expected below proves that going to
    // the background writes it anew each time. Without that, the return would resume music the
    // scene had stopped.
    audio().clear();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(AppSharedData::getInstance()->getMusicWasPlaying());
    EXPECT_EQ(audio().count("pauseMusic"), 0);
    app.applicationWillEnterForeground();
    EXPECT_EQ(audio().count("resumeMusic"), 0);
}

TEST_F(AppStart, WithTheMusicSwitchedOffNothingIsResumed) {
    engineAudio().stopBackgroundMusic();
    // This switch is a global that outlives the test, so it is set back to true at the end. The
    // music is stopped before it, so that nothing started earlier is still playing when the
    // application goes to the background.
    playMusicValue = false;
    GameSound::playMusic("game_bg.mp3", true);
    audio().clear();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_FALSE(AppSharedData::getInstance()->getMusicWasPlaying());
    EXPECT_EQ(audio().count("resumeMusic"), 0);
    playMusicValue = true;
}

TEST_F(AppStart, TwoTripsAwayInARowKeepTheLastAnswer) {
    engineAudio().playBackgroundMusic("game_bg.mp3", true);
    app.applicationDidEnterBackground();
    ASSERT_TRUE(AppSharedData::getInstance()->getMusicWasPlaying());
    engineAudio().stopBackgroundMusic();
    // No return to the foreground lies between the two calls. The second one must replace the
    // stored true with false, as the music has stopped in the meantime.
    app.applicationDidEnterBackground();
    EXPECT_FALSE(AppSharedData::getInstance()->getMusicWasPlaying());
    // Coming back sets the director animating again, so the test does not leave it paused.
    app.applicationWillEnterForeground();
}

TEST_F(AppStart, TheSharedDataIsOneInstance) {
    AppSharedData* first = AppSharedData::getInstance();
    first->setMusicWasPlaying(true);
    EXPECT_EQ(AppSharedData::getInstance(), first);
    EXPECT_TRUE(AppSharedData::getInstance()->getMusicWasPlaying());
    // The instance is shared by the whole process, so the flag is put back for the tests that
    // follow.
    first->setMusicWasPlaying(false);
}

TEST_F(AppStart, TheAndroidHookLogsUnderMainAndCreatesTheApplication) {
    bop42test::LogCapture log;
    bop42_android_main();
    EXPECT_EQ(log.count("main: "), 1);
    // The fixture's own AppDelegate exists already, so the check against app below shows that the
    // hook made a second one and that getInstance() now gives that one.
    auto* created = dynamic_cast<AppDelegate*>(sprig::Application::getInstance());
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created, &app);
    // The hook leaves its application on the heap, and the test takes over deleting it.
    delete created;
}

TEST_F(AppStart, BuildSettingsArePassedOn) {
    EXPECT_EQ(AppSettings::adIsEnabled(), BOP42_ADS_ENABLED != 0);
    EXPECT_EQ(AppSettings::adInterstitialId(), BOP42_AD_INTERSTITIAL_ID);
    // Comparing with the macro proves only that the value is passed on, whatever it is. The
    // pattern checks its form too, over the whole string: 16 digits, a slash and 10 digits after
    // the prefix. The search for '@' does the same for the mail address, and an empty setting
    // would fail both.
    EXPECT_TRUE(std::regex_match(AppSettings::adInterstitialId(), std::regex("ca-app-pub-[0-9]{16}/[0-9]{10}")));
    EXPECT_EQ(AppSettings::feekbackEmail(), BOP42_FEEDBACK_EMAIL);
    EXPECT_NE(AppSettings::feekbackEmail().find('@'), std::string::npos);
    EXPECT_TRUE(AppCommon::appInit());
}
