// The sound switches and the layout, random and animation helpers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "WorldFixture.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

namespace {

class WorldSound : public worldtest::WorldTest {
protected:
    // The recording backend adds up calls, so a test either clears it first or looks at the last
    // call only.
    sprig::RecordingAudio& audio() { return bop42test::platform().recordingAudio(); }
};

class WorldUtils : public worldtest::WorldTest {
protected:
    // The height goes back even when a test stops early at a failed ASSERT, so that later tests do
    // not start with another screen size.
    void TearDown() override {
        setVisibleHeight(960);
        WorldTest::TearDown();
    }
    void setVisibleHeight(int h) {
        // The platform and the view must agree on the frame before the design resolution is
        // applied to it. With the width fixed at 640 the visible height follows the frame: 640 x
        // 1138 shows 1138 units, not 960.
        bop42test::platform().setFrameSize(640, h);
        sprig::Director::getInstance()->getOpenGLView()->setFrameSize(640, static_cast<float>(h));
        sprig::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 960,
                                                                                 sprig::ResolutionPolicy::FIXED_WIDTH);
    }
};

}  // namespace

TEST_F(WorldSound, EachSwitchGatesItsOwnSoundsButNeverThePreloads) {
    struct Case {
        bool music;
        bool effects;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " effects " << c.effects);
        // Both switches are on while the looping effect starts, so that the stopEffect call
        // further down has a real id even in the cases where effects are off.
        playMusicValue = true;
        playEffectValue = true;
        const unsigned int playing = GameSound::playEffect("crabEffect.wav", true);
        ASSERT_NE(playing, 0u);
        playMusicValue = c.music;
        playEffectValue = c.effects;
        // Forgets the effect started for the setup, so the counts below cover only the calls made
        // under the switches being tried.
        audio().clear();

        GameSound::playMusic("game_bg.mp3", true);
        GameSound::stopMusic();
        GameSound::preloadMusic("home_bg.mp3");
        GameSound::playEffect("button.wav");
        const unsigned int looped = GameSound::playEffect("bird.wav", true);
        GameSound::stopEffect(static_cast<int>(playing));
        GameSound::preloadEffect("die.wav");

        EXPECT_EQ(audio().count("playMusic", "game_bg.mp3"), c.music ? 1 : 0);
        // Stopping is gated like playing: with the switch off, neither stopMusic nor stopEffect
        // reaches the backend, while both preloads do.
        EXPECT_EQ(audio().count("stopMusic"), c.music ? 1 : 0);
        EXPECT_EQ(audio().count("preloadMusic", "home_bg.mp3"), 1);
        EXPECT_EQ(audio().count("playEffect", "button.wav"), c.effects ? 1 : 0);
        EXPECT_EQ(audio().count("playEffect", "bird.wav"), c.effects ? 1 : 0);
        // With effects off no sound starts, and the caller gets 0 instead of an id.
        EXPECT_EQ(looped != 0, c.effects);
        EXPECT_EQ(audio().count("stopEffect"), c.effects ? 1 : 0);
        EXPECT_EQ(audio().count("preloadEffect", "die.wav"), 1);
    }
    // The switches are globals that outlive the test, so they are left on for the next one.
    playMusicValue = true;
    playEffectValue = true;
}

TEST_F(WorldSound, ALoopingEffectPlaysWithUnitPitchAndGainAndItsIdStopsIt) {
    const unsigned int id = GameSound::playEffect("crabEffect.wav", true);
    // An ASSERT rather than an EXPECT, because calling back() on an empty list is undefined.
    ASSERT_FALSE(audio().calls().empty());
    EXPECT_TRUE(audio().calls().back().loop);
    EXPECT_EQ(audio().calls().back().id, id);
    // A one-shot effect plays in between, so the stop that follows has to carry the id it was
    // given and not simply that of the latest sound.
    GameSound::playEffect("button.wav");
    EXPECT_FALSE(audio().calls().back().loop);
    GameSound::stopEffect(static_cast<int>(id));
    EXPECT_EQ(audio().calls().back().what, "stopEffect");
    EXPECT_EQ(audio().calls().back().id, id);
}

TEST_F(WorldUtils, LayoutFollowsTheVisibleArea) {
    struct Case {
        int frameHeight;
        float visibleHeight;
        float backgroundScale;  // of a 640 × 960 picture
    };
    // The scale is the visible height over the picture's 960, but not below 1. A height of 1138
    // gives about 1.185, while 854 would give about 0.89 and stays at 1, so the picture is not
    // shrunk.
    const Case cases[] = {{960, 960, 1.0f}, {1138, 1138, 1138.0f / 960}, {854, 854, 1.0f}};
    sprig::Sprite* picture = sprig::Sprite::create("JumpGame/bg0.png");
    ASSERT_NE(picture, nullptr);
    // The expected scales are worked out from a height of 960, so a picture of another size stops
    // the test here instead of failing each case.
    ASSERT_FLOAT_EQ(picture->getContentSize().height, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameHeight);
        setVisibleHeight(c.frameHeight);
        EXPECT_FLOAT_EQ(GameUtils::getVisibleWidth(), 640);
        EXPECT_FLOAT_EQ(GameUtils::getVisibleHeight(), c.visibleHeight);
        EXPECT_FLOAT_EQ(GameUtils::getSpriteYScaleRate(picture), c.backgroundScale);
        // The offset is added to the middle of the visible area: 320 - 100 = 220 across at each
        // height, and 480 + 50 = 530 up at 960, or 569 + 50 = 619 at 1138.
        const sprig::Vec2 centre = GameUtils::pointOffsetCenter(-100, 50);
        EXPECT_FLOAT_EQ(centre.x, 220);
        EXPECT_FLOAT_EQ(centre.y, c.visibleHeight / 2 + 50);
    }
    setVisibleHeight(960);
    EXPECT_EQ(GameUtils::pointOffsetCenter(0, 0), sprig::Vec2(320, 480));
    EXPECT_FALSE(GameUtils::isIPad());
}

TEST_F(WorldUtils, TheRandomHelperStaysWithinItsBounds) {
    // A fixed seed makes the 200 draws the same on each run, so a failure can be repeated.
    srand48(7);
    for (int i = 0; i < 200; ++i) {
        EXPECT_FLOAT_EQ(GameUtils::getRandomNumBetweenTwoNum(5, 5), 5);
        // The first bound can be returned and the second cannot, whichever is larger: (10, 20)
        // gives 10 up to just under 20, and (20, 10) gives 20 down to just above 10.
        const float up = GameUtils::getRandomNumBetweenTwoNum(10, 20);
        EXPECT_GE(up, 10);
        EXPECT_LT(up, 20);
        const float down = GameUtils::getRandomNumBetweenTwoNum(20, 10);
        EXPECT_GT(down, 10);
        EXPECT_LE(down, 20);
    }
    // lrand48 returns values from 0 up to 2^31 - 1, so 2^30 is the halfway point and 0 to 640
    // gives 320. A draw of 0 gives the first bound itself, 58 in the next check.
    worldtest::forceNextLrand48(1L << 30);
    EXPECT_FLOAT_EQ(GameUtils::getRandomNumBetweenTwoNum(0, 640), 320);
    worldtest::forceNextLrand48(0);
    EXPECT_FLOAT_EQ(GameUtils::getRandomNumBetweenTwoNum(58, 582), 58);
}

TEST_F(WorldUtils, AnAnimationIsBuiltOncePerKey) {
    // The number in the format counts from 0, so two frames are crab0.png and crab1.png. The
    // result is cached under the key alone.
    sprig::Animation* crab = GameUtils::getAnimationByKeyAndFrameName("worldTestCrab", "crab%d.png", 2, 0.2f);
    ASSERT_NE(crab, nullptr);
    ASSERT_EQ(crab->getFrames().size(), 2u);
    EXPECT_EQ(crab->getFrames()[0]->getName(), "crab0.png");
    EXPECT_EQ(crab->getFrames()[1]->getName(), "crab1.png");
    EXPECT_FLOAT_EQ(crab->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(crab->getLoops(), 1u);
    // Another format, count or delay under the same key gets the cached one.
    EXPECT_EQ(GameUtils::getAnimationByKeyAndFrameName("worldTestCrab", "bird%d.png", 3, 1.0f), crab);
}

TEST_F(WorldUtils, AMissingFrameIsReportedAndNoAnimationIsBuilt) {
    bop42test::LogCapture log;
    // The counter is a running total, so only its growth is compared. Frames 0 and 1 are both
    // missing, yet just one assertion is expected.
    const int before = sprig::assertionCount();
    EXPECT_EQ(GameUtils::getAnimationByKeyAndFrameName("worldTestMissing", "noSuchFrame%d.png", 2, 0.1f), nullptr);
    EXPECT_EQ(sprig::assertionCount(), before + 1);
    EXPECT_TRUE(log.contains("frame is null!"));
    EXPECT_TRUE(log.contains("GameUtils"));
    EXPECT_TRUE(log.contains("getAnimationByKeyAndFrameName"));
    // The failed build must leave nothing under its key, or a later call with that key would find
    // a cached entry instead of building.
    EXPECT_EQ(sprig::AnimationCache::getInstance().getAnimation("worldTestMissing"), nullptr);
}
