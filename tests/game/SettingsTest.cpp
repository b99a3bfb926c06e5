// The settings screen: the switch widget's lock and touch area, the music and effect rules, the
// sensitivity slider, and the language button.
#include <algorithm>
#include <cmath>
#include <string>

#include "Front/FrontAtlases.h"
#include "Front/GameSettingLayer.h"
#include "Front/GameStartLayer.h"
#include "Front/HelpLayer1.h"
#include "Front/SwitchWidget.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameUtils.h"
#include "TitleFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Slider.h"

namespace {

using fronttest::FrontTest;

// Opens the settings screen and its switch widget with real taps, tilt readings and direct
// callback calls, then checks three places that must agree: the global flags, the stored keys and
// the recorded sounds. The switch is tested by itself in a bare layer, where a counter shows which
// taps got through its lock and touch area. The preview hero is watched tick by tick, since its
// bounce, its drift and its landing sound depend on the order of frames. The last tests cover the
// language, leaving the screen and the back key.
class SettingsTest : public FrontTest {
protected:
    // Each call builds a new screen, so whatever it reads from the store on opening must be
    // written before.
    GameSettingLayer* openSettings() {
        GameSettingLayer* settings = GameSettingLayer::create();
        EXPECT_NE(settings, nullptr);
        return show(settings);
    }
};

// Holds one switch, initially off, in a plain layer; the callback counts toggles and notes the
// flag it saw.
class SwitchTest : public FrontTest {
protected:
    static constexpr float kX = 320, kY = 480;

    void SetUp() override {
        FrontTest::SetUp();
        // Loaded before the widget is created, because its pictures are named frames.
        loadFrontAtlases(false);
        // The callback gets the widget itself as sender, which is what makes the cast valid. It
        // captures the fixture, whose counters it writes.
        widget_ = SwitchWidget::create(false, [this](sprig::Ref* sender) {
            ++calls_;
            flagDuringCall_ = static_cast<SwitchWidget*>(sender)->getFlag();
        });
        ASSERT_NE(widget_, nullptr);
        widget_->setPosition(kX, kY);
        sprig::Layer* layer = sprig::Layer::create();
        layer->addChild(widget_);
        show(layer);
    }

    SwitchWidget* widget_ = nullptr;
    int calls_ = 0;
    // Starts as true so that the false expected from the first toggle proves the callback wrote
    // it.
    bool flagDuringCall_ = true;
};

// The extra 40 applies to the width alone: 39 beyond the knob's side still counts and 41 doesn't,
// while a single unit above or below it is already outside. Offsets are measured from the widget's
// position.
TEST_F(SwitchTest, ATapCountsOnlyWithinTheKnobWidenedByFortyOnEachSide) {
    const sprig::Size knob = widget_->getKnob()->getContentSize();
    const float halfW = knob.width / 2, halfH = knob.height / 2;
    struct Case {
        float dx, dy;
        bool counts;
    };
    const Case cases[] = {
        {0, 0, true},
        {halfW + 39, 0, true},
        {-halfW - 39, halfH - 1, true},
        {halfW + 41, 0, false},
        {-halfW - 41, 0, false},
        {0, halfH + 1, false},
        {0, -halfH - 1, false},
    };
    for (const Case& c : cases) {
        // Taps that count add up over the rows, so the difference is compared.
        const int before = calls_;
        tap(kX + c.dx, kY + c.dy);
        // Fifteen frames are 0.25 s; a tap within the 0.2 s lock would be dropped and spoil the
        // next row.
        step(15);  // past the slide
        EXPECT_EQ(calls_ - before, c.counts ? 1 : 0) << c.dx << ", " << c.dy;
    }
}

TEST_F(SwitchTest, ToggleSlidesTheKnobAndIgnoresTapsForTwoTenthsOfASecond) {
    tap(kX, kY);
    EXPECT_EQ(calls_, 1);
    EXPECT_FALSE(flagDuringCall_);  // the callback sees the old value
    EXPECT_TRUE(widget_->getFlag());
    // The flag, the lock and the background change at the tap itself; only the knob takes time.
    EXPECT_TRUE(widget_->getLock());
    EXPECT_EQ(widget_->getBackground()->describeContent(), "onSwitchBg.png");

    step(6);  // 0.1 s after the tap
    tap(kX, kY);
    EXPECT_EQ(calls_, 1);
    EXPECT_TRUE(widget_->getFlag());

    // Sixteen frames since the first tap, about 0.27 s: the lock has opened and the knob rests at
    // its far end. The tap ignored halfway did not prolong the lock.
    step(10);
    EXPECT_FALSE(widget_->getLock());
    EXPECT_NEAR(widget_->getKnob()->getPositionX(), 30, 0.01f);
    tap(kX, kY);
    EXPECT_EQ(calls_, 2);
    EXPECT_TRUE(flagDuringCall_);
    EXPECT_FALSE(widget_->getFlag());
    EXPECT_EQ(widget_->getBackground()->describeContent(), "offSwitchBg.png");
    step(15);
    EXPECT_NEAR(widget_->getKnob()->getPositionX(), -30, 0.01f);
}

TEST_F(SettingsTest, MusicSwitchStopsAtOnceAndNeverStartsTheTitleMusicTwice) {
    GameSettingLayer* settings = openSettings();
    bop42test::LogCapture log;

    // On → off: the music stops, no click.
    audio().clear();
    // Set by hand so that the first call is certain to turn the music off.
    playMusicValue = true;
    settings->musicCallBack(nullptr);
    EXPECT_FALSE(playMusicValue);
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check. The other stored flags are read in the same way.
    EXPECT_FALSE(store().getBoolForKey("MusicControlKey", true));
    EXPECT_EQ(audio().count("stopMusic"), 1);
    EXPECT_EQ(audio().count("playEffect", "button.wav"), 0);
    EXPECT_TRUE(log.contains("musicCallBack"));

    // Off → on with nothing playing: the title music starts, and the click is heard.
    audio().clear();
    settings->musicCallBack(nullptr);
    EXPECT_TRUE(playMusicValue);
    EXPECT_TRUE(store().getBoolForKey("MusicControlKey", false));
    EXPECT_EQ(audio().count("playMusic", "home_bg.mp3"), 1);
    EXPECT_EQ(audio().count("playEffect", "button.wav"), 1);

    // Off → on while the music still plays: no second start.
    playMusicValue = false;
    // The flag was cleared directly, without the callback, so the music from the step above is
    // still playing. Clearing the record keeps that start out of the count.
    audio().clear();
    settings->musicCallBack(nullptr);
    EXPECT_TRUE(playMusicValue);
    // The flag and the key change even though there is nothing to start.
    EXPECT_EQ(audio().count("playMusic"), 0);
    EXPECT_TRUE(store().getBoolForKey("MusicControlKey", false));
}

TEST_F(SettingsTest, EffectSwitchClicksOnlyWhenTurnedOn) {
    GameSettingLayer* settings = openSettings();
    audio().clear();
    // The first call turns effects off, and by then a click would no longer be allowed; the second
    // turns them on and is heard.
    settings->effectCallBack(nullptr);
    EXPECT_FALSE(playEffectValue);
    EXPECT_FALSE(store().getBoolForKey("EffectControlKey", true));
    EXPECT_EQ(audio().count("playEffect"), 0);

    settings->effectCallBack(nullptr);
    EXPECT_TRUE(playEffectValue);
    EXPECT_TRUE(store().getBoolForKey("EffectControlKey", false));
    EXPECT_EQ(audio().count("playEffect", "button.wav"), 1);
}

// The value is held between 15 and 60, with 40 when nothing is stored: 80 becomes 60, 5 becomes 15
// and 33.5 stays. The corrected value is written back on opening, before the slider is touched.
TEST_F(SettingsTest, OpeningClampsAndStoresTheSensitivity) {
    struct Case {
        bool stored;
        float value;
        float shown;
    };
    for (const Case c : {Case{false, 0, 40}, Case{true, 80, 60}, Case{true, 5, 15}, Case{true, 33.5f, 33.5f}}) {
        // The round before left 50 in the store, so the key must be set or removed here.
        if (c.stored) store().setFloatForKey("HeroXFactorKey", c.value);
        else store().deleteValueForKey("HeroXFactorKey");
        bop42test::LogCapture log;
        GameSettingLayer* settings = openSettings();
        auto* slider = dynamic_cast<sprig::Slider*>(settings->getChildByTag(GameSettingLayer::kSliderTag));
        ASSERT_NE(slider, nullptr);
        EXPECT_FLOAT_EQ(slider->getValue(), c.shown) << c.value;
        EXPECT_FLOAT_EQ(settings->getXFactor(), c.shown) << c.value;
        EXPECT_FLOAT_EQ(store().getFloatForKey("HeroXFactorKey", -1), c.shown) << c.value;
        EXPECT_EQ(log.count("factor:"), 1);

        slider->setValue(50);  // what a drag reports
        // Moving the slider stores its value at once; there is no separate step to confirm it.
        EXPECT_FLOAT_EQ(store().getFloatForKey("HeroXFactorKey", -1), 50);
    }
}

// A tilt of 0.5 at sensitivity 20 gives a sideways speed of 0.5 * 20 = 10.
TEST_F(SettingsTest, ThePreviewHeroMovesByTiltTimesTheSensitivity) {
    store().setFloatForKey("HeroXFactorKey", 20);
    GameSettingLayer* settings = openSettings();
    sprig::Acceleration reading;
    reading.x = 0.5;
    settings->onAcceleration(&reading, nullptr);
    EXPECT_FLOAT_EQ(settings->getPreviewHero()->getVelocity().x, 10);
}

// A sideways drift carries the preview hero off its small board; it must not fall for ever, or the
// slider has no preview until the screen is opened again.
TEST_F(SettingsTest, ThePreviewHeroThatDriftsOffItsBoardComesBackOverIt) {
    GameSettingLayer* settings = openSettings();
    JumpHero* hero = settings->getPreviewHero();
    sprig::Sprite* board = settings->getPreviewBoard();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(board, nullptr);
    sprig::Acceleration reading;
    reading.x = 0.25;  // 10 points a tick at the default sensitivity
    float lowest = hero->getPositionY();
    // Two seconds of steady tilt, long enough to leave the small board and fall past the bottom of
    // the screen.
    for (int tick = 0; tick < 120; ++tick) {
        if (tick % 6 == 0) settings->onAcceleration(&reading, nullptr);  // a reading every 0.1 s
        step(1);
        // The lowest point is kept because the hero may already be back up when the loop ends.
        lowest = std::min(lowest, hero->getPositionY());
    }
    // If he never fell below the screen, the checks after this would prove nothing about coming
    // back.
    ASSERT_LT(lowest, 0) << "the drift did not carry it off";
    // Held level, so that he doesn't drift away again once he is back.
    reading.x = 0;
    settings->onAcceleration(&reading, nullptr);
    step(7 * 60);
    EXPECT_GT(hero->getPositionY(), board->getPositionY());
    EXPECT_LT(hero->getPositionY(), GameUtils::getVisibleHeight());
    // Within half the board's width of its centre, so a fall from here lands on it.
    EXPECT_LT(std::abs(hero->getPositionX() - board->getPositionX()), board->getContentSize().width / 2)
        << "put back over its board";
    // And it bounces there: it stays above the board for a while.
    for (int tick = 0; tick < 120; ++tick) {
        step(1);
        ASSERT_GT(hero->getPositionY(), board->getPositionY()) << tick;
    }
}

// The preview hero overlaps its board for a few frames of every bounce; the landing sounds once a
// bounce, on the frame it is turned from falling to rising, never again while it rises through the board.
TEST_F(SettingsTest, ThePreviewHerosLandingSoundsOnceABounce) {
    GameSettingLayer* settings = openSettings();
    JumpHero* hero = settings->getPreviewHero();
    ASSERT_NE(hero, nullptr);
    // This local name hides the fixture's audio() for the rest of the test.
    auto& audio = bop42test::platform().recordingAudio();
    audio.clear();
    int bounces = 0;
    for (int tick = 0; tick < 10 * 60; ++tick) {
        // Both readings are taken before the frame, so the change in them belongs to that one
        // tick.
        const float before = hero->getVelocity().y;
        const int sounds = audio.count("playEffect", "normalBoard.wav");
        step(1);
        // A bounce is the tick in which the vertical speed turns from falling or zero to rising.
        const bool bounced = before <= 0 && hero->getVelocity().y > 0;
        bounces += bounced ? 1 : 0;
        // Compared on every tick, which catches a sound that is missing, repeated or a frame late,
        // where a total over the ten seconds might still come out right.
        EXPECT_EQ(audio.count("playEffect", "normalBoard.wav") - sounds, bounced ? 1 : 0) << "tick " << tick;
    }
    // Without any bounce the loop above would pass in silence.
    EXPECT_GE(bounces, 5) << "the preview hero hardly bounced";
}

TEST_F(SettingsTest, TheLanguageButtonSwapsEnglishAndChineseAndLeavesOthersAlone) {
    struct Case {
        const char* before;
        const char* after;
        const char* languageCaption;
        const char* appName;
    };
    // English and Chinese swap; French and Japanese keep their setting, and their captions here
    // are the English ones.
    const Case cases[] = {
        {"en", "zh", "语言", "蹦蹦42"},
        {"zh", "en", "Language", "Bop42"},
        {"fr", "fr", "Language", "Bop42"},
        {"ja", "ja", "Language", "Bop42"},
    };
    for (const Case& c : cases) {
        qo::QoCCResourceString::shared()->setUserLang(c.before);
        GameSettingLayer* settings = openSettings();
        audio().clear();
        settings->languageCallBack(nullptr);
        // The click is heard even when the language stays as it was.
        EXPECT_EQ(audio().count("playEffect", "button.wav"), 1) << c.before;
        EXPECT_EQ(qo::QoCCResourceString::shared()->getUserLang(), c.after) << c.before;
        EXPECT_EQ(store().getStringForKey(qo::QoCCResourceString::kUserLanguageKey), c.after) << c.before;
        // The captions change at once, without rebuilding the screen.
        EXPECT_EQ(settings->getLanguageCaption()->getString(), c.languageCaption) << c.before;
        EXPECT_EQ(settings->getAppNameCaption()->getString(), c.appName) << c.before;
        // Compared with a lookup made after the switch, so a caption left in the old language
        // would differ.
        EXPECT_EQ(settings->getSuggestCaption()->getString(),
                  qo::QoCCResourceString::shared()->getUserLocString("suggestLabel"));
        EXPECT_EQ(settings->getHelpCaption()->getString(),
                  qo::QoCCResourceString::shared()->getUserLocString("helpLabel"));
        EXPECT_EQ(settings->getEvaluationCaption(), nullptr);
    }
}

TEST_F(SettingsTest, BackButtonTurnsTheTiltOffAndHelpKeepsIt) {
    struct Case {
        bool help;
        bool tiltAfter;
    };
    // The second round also shows that opening the screen turns the tilt on again after the first
    // one switched it off.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        GameSettingLayer* settings = openSettings();
        ASSERT_TRUE(sprig::Director::getInstance()->isAccelerometerEnabled());
        if (c.help) settings->helpCallBack(nullptr);
        else settings->backTitleCallBack(nullptr);
        // Gives the change of scene time to finish before the running layer is looked up.
        step(45);
        EXPECT_EQ(sprig::Director::getInstance()->isAccelerometerEnabled(), c.tiltAfter);
        if (c.help) {
            EXPECT_NE(runningLayer<HelpLayer1>(), nullptr);
        } else {
            EXPECT_NE(runningLayer<GameStartLayer>(), nullptr);
        }
    }
}

// The back key opens one exit menu; a second one closes it as its continue button does.
TEST_F(SettingsTest, TheBackKeyOpensOneExitMenuAndASecondClosesIt) {
    GameSettingLayer* settings = openSettings();
    // Counts children by tag instead of looking one up, so two menus on top of each other would be
    // noticed.
    const auto menus = [settings] {
        int n = 0;
        for (sprig::Node* child : settings->getChildren()) n += child->getTag() == GameSettingLayer::kExitMenuTag;
        return n;
    };
    releaseBackKey();
    EXPECT_EQ(menus(), 1);
    releaseBackKey();
    EXPECT_EQ(menus(), 0);
    // A third press must open the menu again, which shows that closing it left nothing behind that
    // blocks a new one.
    releaseBackKey();
    EXPECT_EQ(menus(), 1);
}

}  // namespace
