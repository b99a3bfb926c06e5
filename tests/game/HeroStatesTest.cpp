// The timed hero states: their climb, what they wear, and returns that belong to the state that armed them.
#include "Game/Hero/FlyState.h"
#include "Game/Hero/HelicopterState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Hero/SpringState.h"
#include "Game/Boards/NormalBoard.h"
#include "HeroTestSupport.h"

namespace {

// Covers the hero's states with a time limit: how fast they climb, what they hang on the hero and
// when they return to normal. A state does its one-time work, the sound, the worn item and the
// timer, in the first hero update after changeState, so the tests call update once before counting
// frames. From then on the timer runs as an action, advanced by step even if the hero no longer
// ticks. A return must act only on the state that armed it, which the replacement tests probe.
class HeroStatesTest : public actorstest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        hero = JumpHero::createHero();
        scene->addChild(hero);
        hero->setPosition(320, 480);
    }

    // One world tick of the hero alone, then one frame of actions.
    void tickAndFrame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // update only predicts the next position and place carries it out, so the order
            // matters; the engine frame comes last and advances the timers.
            hero->update(1.0f / 60);
            hero->place();
            step(1);
        }
    }

    int stateName() const { return hero->getState()->getStateName(); }

    JumpHero* hero = nullptr;
};

TEST_F(HeroStatesTest, StateNames) {
    struct Case {
        HeroState* state;
        int name;
    };
    const Case cases[] = {{new NormalState(hero), 0}, {new SpringState(hero), 1}, {new HelicopterState(hero), 2},
                          {new FlyState(hero), 3}};
    // The checks on a state come right after its own change, while the hero still holds it; a
    // replaced state is not read again.
    for (const Case& c : cases) {
        hero->changeState(c.state);
        EXPECT_EQ(hero->getState(), c.state);
        EXPECT_EQ(stateName(), c.name);
        EXPECT_EQ(c.state->getHero(), hero);
    }
}

TEST_F(HeroStatesTest, FlyStateClimbs17_2PerTickAndCatchesNoBoard) {
    // The board stands in the flight path: from 480, 21 ticks of 17.2 bring the hero above 840,
    // well past 700.
    NormalBoard* board = NormalBoard::create(sprig::Vec2(320, 700));
    scene->addChild(board);
    hero->eatWingItem();
    EXPECT_EQ(stateName(), 3);
    tickAndFrame();
    expectPlayed("wing.wav", 1);
    ASSERT_NE(hero->getChildByTag(JumpHero::kWingTag), nullptr);
    EXPECT_EQ(hero->getChildByTag(JumpHero::kWingTag)->getLocalZOrder(), -1);
    // 30.5 is half the hero's width of 61, and z-order -1 draws the wing behind the hero.
    EXPECT_EQ(hero->getChildByTag(JumpHero::kWingTag)->getPosition(), sprig::Vec2(30.5f, 55));
    for (int i = 0; i < 20; ++i) {
        const float before = hero->getPositionY();
        hero->update(1.0f / 60);
        // The collision is tested between prediction and move on each tick. A catch would play the
        // board's sound and break the even climb.
        board->collisionWithHero(hero);
        hero->place();
        EXPECT_NEAR(hero->getPositionY() - before, 17.2f, 1e-3) << "tick " << i + 2;
        EXPECT_EQ(hero->getSpriteFrame()->getName(), "heroJumpWithMouth.png");
    }
    expectPlayed("normalBoard.wav", 0);
}

TEST_F(HeroStatesTest, HelicopterClimbs10_2PerTickUnderItsDragonFly) {
    hero->changeState(new HelicopterState(hero));
    tickAndFrame();
    expectPlayed("dragonFly.wav", 1);
    sprig::Node* worn = hero->getChildByTag(JumpHero::kDragonFlyTag);
    ASSERT_NE(worn, nullptr);
    // Also centred on the width, with y = 100 placing it above the hero's height of 80.
    EXPECT_EQ(worn->getPosition(), sprig::Vec2(30.5f, 100));
    const float before = hero->getPositionY();
    tickAndFrame();
    EXPECT_NEAR(hero->getPositionY() - before, 10.2f, 1e-3);
}

TEST_F(HeroStatesTest, TimedStatesReturnToNormalAndTakeTheirItemsOff) {
    struct Case {
        HeroState* (*make)(JumpHero*);
        float seconds;
        int wornTag;
    };
    // The lambdas capture nothing and so convert to plain function pointers. They let each round
    // build its state just before use; -1 marks a state that wears nothing.
    const Case cases[] = {
        {[](JumpHero* h) -> HeroState* { return new SpringState(h); }, 1.0f, -1},
        {[](JumpHero* h) -> HeroState* { return new HelicopterState(h); }, 7.0f, JumpHero::kDragonFlyTag},
        {[](JumpHero* h) -> HeroState* { return new FlyState(h); }, 8.0f, JumpHero::kWingTag},
    };
    for (const Case& c : cases) {
        hero->changeState(c.make(hero));
        const int name = stateName();
        hero->update(1.0f / 60);  // the first update arms the timer
        // The return is bracketed: four frames before the limit the state and its item are still
        // there, and four frames later both are gone.
        step(framesFor(c.seconds) - 4);
        EXPECT_EQ(stateName(), name) << "still running before " << c.seconds << " s";
        if (c.wornTag >= 0) {
            EXPECT_NE(hero->getChildByTag(c.wornTag), nullptr);
        }
        step(4);
        EXPECT_EQ(stateName(), 0) << "normal after " << c.seconds << " s";
        if (c.wornTag >= 0) {
            EXPECT_EQ(hero->getChildByTag(c.wornTag), nullptr);
        }
    }
}

TEST_F(HeroStatesTest, SpringSpinsOnceWithTheCircleFrame) {
    hero->changeState(new SpringState(hero));
    hero->setVelocity(sprig::Vec2(0, 62.5f));
    // 50 frames stay below the one second of the spin, so the circle frame has to hold throughout.
    for (int i = 0; i < 50; ++i) {
        tickAndFrame();
        ASSERT_EQ(hero->getSpriteFrame()->getName(), "heroCircleWithMouth.png") << "tick " << i;
    }
    step(framesFor(1.0f));
    // The spin ends at 360 degrees and is not set back to 0.
    EXPECT_FLOAT_EQ(hero->getRotation(), 360.0f);
    EXPECT_EQ(stateName(), 0);
}

TEST_F(HeroStatesTest, ReplacedStateReturnDoesNothing) {
    hero->changeState(new SpringState(hero));
    hero->update(1.0f / 60);
    step(30);  // half-way through the spin
    hero->changeState(new HelicopterState(hero));
    hero->update(1.0f / 60);
    // The replaced spin had half a second left, so its return would fall within this wait; the
    // helicopter must still be in place afterwards.
    step(framesFor(1.0f));
    EXPECT_EQ(stateName(), 2) << "the spin's return belongs to the spring state";
    // The second already waited is subtracted, which puts this check four frames before the
    // helicopter's own limit. The eight frames that follow pass it by four.
    step(framesFor(7.0f) - framesFor(1.0f) - 4);
    EXPECT_EQ(stateName(), 2);
    step(8);
    EXPECT_EQ(stateName(), 0) << "7 s after the helicopter's own first update";
}

TEST_F(HeroStatesTest, ReturnOfAStateReplacedByOneOfTheSameKindDoesNothing) {
    hero->changeState(new SpringState(hero));
    hero->update(1.0f / 60);
    step(30);
    // The freed state's memory may well hold the next spring state.
    hero->changeState(new NormalState(hero));
    hero->changeState(new SpringState(hero));
    hero->update(1.0f / 60);
    // The first spin would end here, half a second after it was replaced, while the second has
    // only reached its middle. The second half second then ends the new spin.
    step(framesFor(0.5f) + 4);
    EXPECT_EQ(stateName(), 1) << "the first spin's return must not end the second";
    step(framesFor(0.5f));
    EXPECT_EQ(stateName(), 0);
}

TEST_F(HeroStatesTest, WingIsIgnoredWhileSpinningOtherwiseAlwaysFlies) {
    hero->changeState(new SpringState(hero));
    HeroState* spring = hero->getState();
    hero->eatWingItem();
    // The same pointer shows that the spring state was kept, not replaced by a new one.
    EXPECT_EQ(hero->getState(), spring);

    hero->changeState(new HelicopterState(hero));
    hero->eatWingItem();
    EXPECT_EQ(stateName(), 3);
    // A new fly state might be given the same address as the old one, so the generation number is
    // compared instead of the pointer.
    const auto generation = hero->getStateGeneration();
    hero->eatWingItem();
    EXPECT_EQ(stateName(), 3);
    EXPECT_NE(hero->getStateGeneration(), generation) << "a fresh fly state";
}

TEST_F(HeroStatesTest, TimersRunWhileTheHeroDoesNotTick) {
    hero->changeState(new FlyState(hero));
    hero->update(1.0f / 60);
    step(framesFor(8.0f));  // the world is paused: no hero ticks, only actions
    EXPECT_EQ(stateName(), 0);
    EXPECT_EQ(hero->getChildByTag(JumpHero::kWingTag), nullptr);
}

}  // namespace
