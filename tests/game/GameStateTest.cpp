// The states of a run: the drop camera and its hand-over, the over state's one-time steps.
#include <gtest/gtest.h>

#include "Game/Boards/NormalBoard.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameBackGroundLayer.h"
#include "Game/Layers/GameSettleLayer.h"
#include "Game/Layers/GameState.h"
#include "Game/Monsters/Monster.h"
#include "WorldFixture.h"

using worldtest::global;

namespace {

// Follows a run from the fall to the stopped world through its two closing states. SetUp starts a
// game and steps one frame, so the tests begin with a live world and hero. The first test ticks
// the drop state by hand in a paused world, the second enters the over state directly, and the
// third lets frames alone carry a falling hero through both. The settlement is looked up among the
// world's children, since the over state is what puts it there.
class GameStates : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = startGame();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use world and hero
        // without a null check of their own.
        ASSERT_NE(world, nullptr);
        hero = world->getHero();
        step(1);
    }
    GameSettleLayer* settleLayer() {
        for (sprig::Node* child : world->getChildren())
            if (auto* settle = dynamic_cast<GameSettleLayer*>(child)) return settle;
        return nullptr;
    }
    // Counts instead of stopping at the first match, so that a second settlement added by a later
    // tick would show up.
    int settleLayers() {
        int n = 0;
        for (sprig::Node* child : world->getChildren()) n += dynamic_cast<GameSettleLayer*>(child) != nullptr;
        return n;
    }
    // Floors are 960 high. The call on floor 12 closes the monster window and the one on floor 10
    // opens it, which yields one monster whatever the window's earlier state. The height then goes
    // back to 0 for the test.
    void addMonster() {
        world->setMinPositionY(-12 * 960.0f);
        world->generateMonsters(JumpBoardType::Normal, NormalBoard::create());
        world->setMinPositionY(-10 * 960.0f);
        world->generateMonsters(JumpBoardType::Normal, NormalBoard::create());
        world->setMinPositionY(0);
    }

    GameObjectsLayer* world = nullptr;
    JumpHero* hero = nullptr;
};

}  // namespace

TEST_F(GameStates, TheDropCameraRisesFifteenPerTickAndHandsOverInTheThirtyThirdTick) {
    world->pauseGame();  // the test is the only one to tick the state
    hero->setVelocity(sprig::Vec2(4, -9));
    world->changeState(new GameDropState());
    auto& audio = bop42test::platform().recordingAudio();
    audio.clear();
    float heroY = -5;
    for (int tick = 0; tick < 33; ++tick) {
        // The state is checked before each update, the 33rd included, so the hand-over seen after
        // the loop can only have come from that last update.
        ASSERT_NE(dynamic_cast<GameDropState*>(world->getCurrentState()), nullptr) << "tick " << tick;
        hero->setPosition(100, heroY);
        world->getCurrentState()->update(1.0f / 60);
        // The camera keeps the hero in view and adds 15 per tick: 0 + 5 = 5 on tick 0, then 15 +
        // 17 = 32 on tick 1, as the hero falls 12 between ticks. The background moves a tenth as
        // far.
        EXPECT_FLOAT_EQ(world->getPositionY(), 15.0f * tick - heroY) << "tick " << tick;
        EXPECT_FLOAT_EQ(global()->mainLayer->getBackgroundLayer()->getPositionY(), (15.0f * tick - heroY) / 10);
        if (tick == 0) {
            EXPECT_TRUE(hero->getJustDrop());
            EXPECT_FLOAT_EQ(hero->getVelocity().x, 4);
            EXPECT_FLOAT_EQ(hero->getVelocity().y, 0);
            EXPECT_NE(global()->mainLayer->getBackgroundLayer()->getVeil(), nullptr);
            // The first tick has zeroed the vertical speed. Setting -9 again lets the check after
            // the loop prove that no later tick zeroes it a second time.
            hero->setVelocity(sprig::Vec2(4, -9));
        }
        heroY -= 12;
    }
    EXPECT_NE(dynamic_cast<GameOverState*>(world->getCurrentState()), nullptr);
    EXPECT_EQ(audio.count("playEffect", "die.wav"), 1);
    EXPECT_FLOAT_EQ(hero->getVelocity().y, -9) << "the first-tick steps ran once";
    EXPECT_FLOAT_EQ(world->getMinPositionY(), 0) << "the score's height is left alone";
}

TEST_F(GameStates, TheOverStateClearsTheMonstersSlidesTheSettlementInAndStopsTheWorld) {
    addMonster();
    ASSERT_EQ(world->getMonsters().size(), 1u);
    Monster* monster = world->getMonsters().front();
    // Our own reference keeps the monster readable after the world has dropped it; it is released
    // once the parent has been checked.
    monster->retain();
    hero->setPosition(200, -300);
    hero->setVelocity(sprig::Vec2(3, 8));
    // The camera has followed the falling hero down, as in a run: the screen's rest, 500 below the hero,
    // is the screen's bottom, and its buttons stand clear of the edge.
    world->setPositionY(800);
    world->changeState(new GameOverState());
    world->getCurrentState()->update(0);

    EXPECT_TRUE(world->getMonsters().empty());
    EXPECT_EQ(monster->getParent(), nullptr);
    monster->release();
    // The sideways speed survives, while the upward 8 is replaced by a fall of 20.
    EXPECT_FLOAT_EQ(hero->getVelocity().x, 3);
    EXPECT_FLOAT_EQ(hero->getVelocity().y, -20);
    GameSettleLayer* settle = settleLayer();
    ASSERT_NE(settle, nullptr);
    EXPECT_GT(settle->getLocalZOrder(), hero->getLocalZOrder()) << "the falling hero would cross the score balloon";
    // The resting place is 500 below the hero, at -800, and the slide starts 1000 below that, at
    // -1800.
    EXPECT_FLOAT_EQ(settle->getPositionY(), -300 - 500 - 1000);
    world->getCurrentState()->update(0);
    EXPECT_EQ(settleLayers(), 1) << "later ticks do nothing";

    // 32 frames are just over the half second of the slide and well short of the pause.
    step(32);
    EXPECT_FLOAT_EQ(settle->getPositionX(), 0);
    EXPECT_FLOAT_EQ(settle->getPositionY(), -800) << "arrived after 0.5 s";
    EXPECT_FALSE(world->getIsPaused());
    // 132 frames in total are 2.2 s, past the two-second mark.
    step(100);
    EXPECT_TRUE(world->getIsPaused()) << "2 s after the over state began";
    const sprig::Vec2 at = hero->getPosition();
    step(10);
    EXPECT_EQ(hero->getPosition(), at);
}

TEST_F(GameStates, AFallEndsTheRunWithTheScoreOfTheMomentOfTheFall) {
    world->setMinPositionY(-300);
    // With the world shifted down by 300, the hero at 250 is drawn at -50, below the screen's
    // bottom edge, so the fall is noticed within a few frames.
    world->setPositionY(-300);
    hero->setPosition(320, 250);
    hero->setVelocity(sprig::Vec2(0, -10));
    hero->setJustDrop(true);  // nothing catches it on its way down
    step(4);
    EXPECT_NE(dynamic_cast<GameDropState*>(world->getCurrentState()), nullptr);
    EXPECT_EQ(TotalScore, 150);
    // 40 frames exceed the 33 ticks of the drop camera, and the 130 that follow exceed the over
    // state's two seconds. The score must stay at 150 throughout.
    step(40);
    EXPECT_NE(dynamic_cast<GameOverState*>(world->getCurrentState()), nullptr);
    EXPECT_EQ(settleLayers(), 1);
    step(130);
    EXPECT_TRUE(world->getIsPaused());
    EXPECT_EQ(TotalScore, 150);
}
