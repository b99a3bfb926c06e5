// The heads-up display: the score digits, the pause button and the wing button's rules.
#include <gtest/gtest.h>

#include "Game/Hero/FlyState.h"
#include "Game/Hero/HelicopterState.h"
#include "Game/Hero/HeroState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Hero/SpringState.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/GamePauseLayer.h"
#include "SettleTestSupport.h"
#include "engine/scene/Label.h"
#include "engine/ui/Menu.h"

namespace {

constexpr int kFlyStateName = 3;

class HudTest : public screens::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        main_ = startGame();
        hud_ = main_->getControlLayer();
        world_ = main_->getObjectsLayer();
        ASSERT_NE(hud_, nullptr);
        ASSERT_NE(world_, nullptr);
        hero_ = world_->getHero();
        // The world stands still, so only what the test does changes the hero.
        world_->pauseGame();
    }
    bool wingShown() const { return countChildrenWithTag(hud_, GameControlLayer::kWingMenuTag) == 1; }
    // A finger on the wing button (its centre sits 100 points in from the right and bottom edges).
    void tapWing() { tap(640 - 100, 100); }

    GameMainLayer* main_ = nullptr;
    GameControlLayer* hud_ = nullptr;
    GameObjectsLayer* world_ = nullptr;
    JumpHero* hero_ = nullptr;
};

TEST_F(HudTest, ScoreDigitsAreRewrittenEveryPass) {
    ASSERT_NE(hud_->getScoreLabel(), nullptr);
    struct { int score; const char* shown; } const cases[] = {{0, "0"}, {1234, "1234"}, {1234, "1234"}, {-5, "-5"}};
    for (const auto& c : cases) {
        TotalScore = c.score;
        hud_->getScoreLabel()->setString("stale");
        hud_->updateScore();
        EXPECT_EQ(hud_->getScoreLabel()->getString(), c.shown);
    }
}

TEST_F(HudTest, SecondWingPickupShowsOneButton) {
    EXPECT_FALSE(wingShown());
    hud_->addWingBtn();
    sprig::Menu* first = hud_->getWingMenu();
    hud_->addWingBtn();
    EXPECT_TRUE(wingShown());
    EXPECT_EQ(hud_->getWingMenu(), first);
    EXPECT_EQ(countChildrenWithTag(hud_, GameControlLayer::kWingMenuTag), 1);
}

// Which hero may spend the wing, pressed through the button itself.
struct WingCase {
    const char* what;
    int stateName;  // the hero's state when the button is pressed
    bool justDrop;
    bool buttonStays;
    bool flies;
};

class WingButtonTest : public HudTest, public ::testing::WithParamInterface<WingCase> {};

TEST_P(WingButtonTest, PressFollowsTheHerosState) {
    const WingCase& c = GetParam();
    switch (c.stateName) {
        case 1: hero_->changeState(new SpringState(hero_)); break;
        case 2: hero_->changeState(new HelicopterState(hero_)); break;
        default: break;
    }
    hero_->setJustDrop(c.justDrop);
    hud_->addWingBtn();
    tapWing();
    EXPECT_EQ(wingShown(), c.buttonStays);
    EXPECT_EQ(hud_->getWingMenu() != nullptr, c.buttonStays);
    EXPECT_EQ(hero_->getState()->getStateName() == kFlyStateName, c.flies);
    // No sound belongs to the wing button itself; a tap on it launches no mouth either.
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 0);
}

const WingCase kWingCases[] = {
    {"Normal", 0, false, false, true},
    {"Helicopter", 2, false, true, false},
    {"Spring", 1, false, false, false},
    {"FinalFall", 0, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(States, WingButtonTest, ::testing::ValuesIn(kWingCases),
                         [](const ::testing::TestParamInfo<WingCase>& info) { return std::string(info.param.what); });

TEST_F(HudTest, AWingPickedUpAfterSpendingShowsANewButton) {
    hud_->addWingBtn();
    hud_->wingCallback(nullptr);
    EXPECT_FALSE(wingShown());
    hud_->addWingBtn();
    EXPECT_TRUE(wingShown());
}

TEST_F(HudTest, PauseStopsTheMusicThenShowsThePauseMenu) {
    world_->continueGame();
    audio().clear();
    hud_->pauseCallback(nullptr);
    const auto& calls = audio().calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "playEffect");
    EXPECT_NE(calls[0].path.find("button.wav"), std::string::npos);
    EXPECT_EQ(calls[1].what, "stopMusic");
    EXPECT_EQ(countChildrenWithTag(main_, GamePauseLayer::kTag), 1);
    EXPECT_TRUE(world_->getIsPaused());
}

TEST_F(HudTest, PauseButtonSitsInTheTopRightCorner) {
    world_->continueGame();
    // The button's picture pokes out above the top edge; a tap just inside the corner reaches it.
    tap(640 - 40, 960 - 20);
    EXPECT_EQ(countChildrenWithTag(main_, GamePauseLayer::kTag), 1);
    EXPECT_TRUE(world_->getIsPaused());
}

}  // namespace
