// The hero's tick: damping, gravity, wrap-around, frames and extents.
#include <string>

#include "Game/Hero/HelicopterState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Hero/SpringState.h"
#include "HeroTestSupport.h"

namespace {

// Checks single ticks of a hero with no world around it. update changes the velocity, chooses the
// sprite frame and predicts the next position; place then moves the hero there. Most tests
// therefore set a position and velocity, call update once and read the prediction, without
// stepping the engine. Expected speeds already include the tick's own changes, a sideways factor
// of 0.98 and a gravity of 0.8.
class HeroMotionTest : public actorstest::ActorTest {
protected:
    // Each call adds a new hero to the same scene, so the rows of a table do not inherit state
    // from one another.
    JumpHero* makeHero(float x, float y) {
        JumpHero* hero = JumpHero::createHero();
        scene->addChild(hero);
        hero->setPosition(x, y);
        return hero;
    }
    static std::string frameOf(JumpHero* hero) { return hero->getSpriteFrame()->getName(); }
};

TEST_F(HeroMotionTest, CreatedWithTheDefaults) {
    JumpHero* hero = makeHero(0, 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getWidth(), 61);
    EXPECT_EQ(hero->getHeight(), 80);
    EXPECT_EQ(hero->getVelocity(), sprig::Vec2(0, 0));
    EXPECT_TRUE(hero->getIsHaveMouth());
    EXPECT_FALSE(hero->getIsHaveDefenceBall());
    EXPECT_FALSE(hero->getJustDrop());
    ASSERT_NE(hero->getState(), nullptr);
    EXPECT_EQ(hero->getState()->getStateName(), 0);
    EXPECT_EQ(hero->getState()->getHero(), hero);
    EXPECT_EQ(hero->getAnchorPoint(), sprig::Vec2(0.5f, 0.5f));
}

TEST_F(HeroMotionTest, HorizontalDampingNeverChangesSign) {
    JumpHero* hero = makeHero(320, 480);
    hero->setVelocity(sprig::Vec2(10, 0));
    hero->update(1.0f / 60);
    // 10 * 0.98 = 9.8, then 9.8 * 0.98 = 9.604. After 2000 more ticks hardly anything is left, and
    // the damping must have approached zero without crossing it.
    EXPECT_FLOAT_EQ(hero->getVelocity().x, 9.8f);
    hero->update(1.0f / 60);
    EXPECT_FLOAT_EQ(hero->getVelocity().x, 9.604f);
    for (int i = 0; i < 2000; ++i) hero->update(1.0f / 60);
    EXPECT_GE(hero->getVelocity().x, 0.0f);
    EXPECT_LT(hero->getVelocity().x, 1e-6f);
}

TEST_F(HeroMotionTest, GravityAndPredictionFromTheStartOfTheTick) {
    JumpHero* hero = makeHero(320, 480);
    hero->update(1.0f / 60);
    EXPECT_FLOAT_EQ(hero->getVelocity().y, -0.8f);
    // The new speed already counts in the same tick: 480 + (0 - 0.8) = 479.2.
    EXPECT_FLOAT_EQ(hero->getNextPosition().y, 479.2f);
    EXPECT_EQ(hero->getPosition(), sprig::Vec2(320, 480));  // only place() moves it
    EXPECT_EQ(frameOf(hero), "heroDropWithMouth.png");
    hero->place();
    EXPECT_EQ(hero->getPosition(), hero->getNextPosition());
}

TEST_F(HeroMotionTest, WrapsOnItsCentre) {
    struct Case {
        float x, vx, expectedNextX;
    };
    // The prediction is set to the opposite edge itself and the overshoot is dropped: 635 + 9.8 =
    // 644.8 becomes 0, not 4.8. Both edges count as outside, so a centre exactly on 0 or 640
    // changes sides.
    const Case cases[] = {
        {5, -6, 640},    // -0.88 after damping: exactly on the far edge, not 639.12
        {0, 0, 640},     // exactly 0 goes to W
        {640, 0, 0},     // exactly W goes to 0
        {635, 10, 0},    // crossing the right edge
        {100, 0, 100},   // inside: unchanged
    };
    for (const Case& c : cases) {
        JumpHero* hero = makeHero(c.x, 480);
        hero->setVelocity(sprig::Vec2(c.vx, 0));
        hero->update(1.0f / 60);
        EXPECT_FLOAT_EQ(hero->getNextPosition().x, c.expectedNextX) << "x " << c.x << " v " << c.vx;
        EXPECT_FLOAT_EQ(hero->getNextPosition().y, 479.2f) << "y is never wrapped";
    }
}

TEST_F(HeroMotionTest, FrameFollowsMouthStateAndDirection) {
    enum class Kind { Normal, Spring, Helicopter };
    struct Case {
        bool mouth;
        Kind state;
        float vyBefore;  // velocity y after the tick is this - 0.8
        const char* frame;
    };
    // Rows are chosen by the speed after gravity: 0.8 ends at exactly 0 and still shows the jump
    // frame, while 0 ends at -0.8 and shows the drop. The spring state shows the circle frame
    // whichever way the hero moves.
    const Case cases[] = {
        {true, Kind::Normal, 0.8f, "heroJumpWithMouth.png"},   // exactly 0: jump, not drop
        {true, Kind::Normal, 5, "heroJumpWithMouth.png"},
        {true, Kind::Normal, 0, "heroDropWithMouth.png"},
        {true, Kind::Spring, -5, "heroCircleWithMouth.png"},
        {true, Kind::Spring, 5, "heroCircleWithMouth.png"},
        {true, Kind::Helicopter, -5, "heroJumpWithMouth.png"},  // the state holds velocity y up
        {false, Kind::Normal, 0.8f, "heroJump.png"},
        {false, Kind::Normal, 0, "heroDrop.png"},
        {false, Kind::Spring, -5, "heroCircle.png"},
        {false, Kind::Spring, 5, "heroCircle.png"},
    };
    for (const Case& c : cases) {
        JumpHero* hero = makeHero(320, 480);
        hero->setIsHaveMouth(c.mouth);
        // Kind::Normal needs no change, as a new hero starts in that state.
        if (c.state == Kind::Spring) hero->changeState(new SpringState(hero));
        if (c.state == Kind::Helicopter) hero->changeState(new HelicopterState(hero));
        hero->setVelocity(sprig::Vec2(0, c.vyBefore));
        hero->update(1.0f / 60);
        EXPECT_EQ(frameOf(hero), c.frame) << "mouth " << c.mouth << " vy " << c.vyBefore;
    }
}

TEST_F(HeroMotionTest, HeightFollowsTheFrameWidthStays) {
    JumpHero* hero = makeHero(320, 480);
    hero->changeState(new SpringState(hero));
    hero->update(1.0f / 60);
    // The height drops from 80 to the circle frame's 70, which moves the hero's bottom edge as
    // well, while the width keeps its 61.
    EXPECT_EQ(hero->getHeight(), 70);  // the circle frame
    EXPECT_EQ(hero->getWidth(), 61);
}

TEST_F(HeroMotionTest, ExtentsTruncateTowardZero) {
    JumpHero* hero = makeHero(100.7f, 200.2f);
    // 100.7 - 30 = 70.7 and 200.2 - 40 = 160.2 lose their fractions.
    EXPECT_EQ(hero->getRect(), sprig::Rect(70, 160, 61, 80));
    EXPECT_EQ(hero->left(), 70);
    EXPECT_EQ(hero->bottom(), 160);
    // Gravity takes 0.8 off, so the hero rises by exactly 10 and the predicted bottom is 210.2 -
    // 40 = 170.2, cut to 170.
    hero->setVelocity(sprig::Vec2(0, 10.8f));
    hero->update(1.0f / 60);  // next (100.7, 210.2)
    EXPECT_EQ(hero->nextLeft(), 70);
    // The half width is 61 / 2 = 30 in whole numbers: 100.7 + 30 = 130.7 gives 130, where 30.5
    // would have given 131.
    EXPECT_EQ(hero->nextRight(), 130);
    EXPECT_EQ(hero->nextBottom(), 170);
}

TEST_F(HeroMotionTest, DeathByMonsterTurnsTheHeroUpsideDown) {
    JumpHero* hero = makeHero(320, 480);
    hero->dieBecauseMonster();
    EXPECT_TRUE(hero->getJustDrop());
    // The hero is flipped through a negative vertical scale, not by rotation.
    EXPECT_FLOAT_EQ(hero->getScaleY(), -1.0f);
}

}  // namespace
