// Items on boards, the defence ball with its fade, and the worn dragonfly and wings.
#include "Game/Boards/NormalBoard.h"
#include "Game/Hero/DragonFly.h"
#include "Game/Hero/EatItem.h"
#include "Game/Hero/HeroState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Hero/Wing.h"
#include "HeroTestSupport.h"

namespace {

// Checks the pickups that sit on boards, the defence ball worn by the hero, and the dragonfly and
// wing sprites, all without a world layer. A fresh hero stands on the running scene; the pickup
// tests put a board with an item under it and call the collision methods directly. Two clocks
// matter for the ball: stepping frames runs the orbit and the twelve-second timer, while the
// three-second fade moves only through checkAndRemoveBall. Tests of the fade alone start it by
// handing the timer node to runRemoveDefenceBallAction instead of stepping twelve seconds.
class ItemTest : public actorstest::ActorTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it registers the picture frames and creates the
        // scene the hero is added to.
        ActorTest::SetUp();
        hero = JumpHero::createHero();
        scene->addChild(hero);
        hero->setPosition(320, 480);
    }

    // Looks the ball up by tag on each call, so it gives null once the ball has been taken off the
    // hero.
    sprig::Sprite* ball() const { return static_cast<sprig::Sprite*>(hero->getChildByTag(JumpHero::kDefenceBallTag)); }

    // An item on a board at (200, 300), and the hero falling into it.
    EatItem* itemUnderFallingHero(EatItemType type) {
        NormalBoard* board = NormalBoard::create(sprig::Vec2(200, 300));
        scene->addChild(board);
        board->addEatItem(EatItem::create(type));
        // The hero is 80 high and placed by its centre, so its bottom is at 380, 10 below the
        // item's top edge at 390: the two overlap before any step.
        hero->setPosition(200, 420);
        hero->setVelocity(sprig::Vec2(0, -2));
        return board->getEatItem();
    }

    JumpHero* hero = nullptr;
};

TEST_F(ItemTest, BubbleWithItsIcon) {
    struct Case {
        EatItemType type;
        const char* icon;
    };
    const Case cases[] = {{EatItemType::DragonFly, "dragonFlyItem.png"},
                          {EatItemType::Wing, "wingItem.png"},
                          {EatItemType::DefenceBall, "defenceBall.png"}};
    for (const Case& c : cases) {
        EatItem* item = EatItem::create(c.type);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getType(), c.type);
        EXPECT_EQ(item->getWidth(), 50);
        EXPECT_EQ(item->getHeight(), 50);
        EXPECT_EQ(item->getSpriteFrame()->getName(), "itemBg.png");
        EXPECT_EQ(EatItem::getFrameNameByType(c.type), c.icon);
        ASSERT_EQ(item->getChildrenCount(), 1u);
        auto* icon = static_cast<sprig::Sprite*>(item->getChildren()[0]);
        EXPECT_EQ(icon->getSpriteFrame()->getName(), c.icon);
        // The bubble is 50 x 50, so (25, 25) is its middle.
        EXPECT_EQ(icon->getPosition(), sprig::Vec2(25, 25));
    }
}

TEST_F(ItemTest, OnlyAFallingHeroCollects) {
    EatItem* item = itemUnderFallingHero(EatItemType::DefenceBall);
    EXPECT_TRUE(item->checkCollision(hero));
    hero->setVelocity(sprig::Vec2(0, 0));
    EXPECT_FALSE(item->checkCollision(hero)) << "strictly falling";
    hero->setVelocity(sprig::Vec2(0, -2));
    hero->setPosition(200, 470);  // bottom 430: 40 above the item, whose top is 390
    EXPECT_FALSE(item->checkCollision(hero));
    hero->setPosition(200, 430);  // bottom 390: touches the top edge
    EXPECT_TRUE(item->checkCollision(hero));
    // Position and speed still allow a hit here, so the flag alone must make the collision fail.
    hero->setJustDrop(true);
    EXPECT_FALSE(item->collisionWithHero(hero));
}

TEST_F(ItemTest, DragonFlyItemStartsTheHelicopter) {
    EatItem* item = itemUnderFallingHero(EatItemType::DragonFly);
    EXPECT_TRUE(item->collisionWithHero(hero));
    EXPECT_EQ(hero->getState()->getStateName(), 2);
}

TEST_F(ItemTest, WingItemLeavesTheHeroAlone) {
    EatItem* item = itemUnderFallingHero(EatItemType::Wing);
    EXPECT_TRUE(item->collisionWithHero(hero));
    EXPECT_EQ(hero->getState()->getStateName(), 0);
    EXPECT_EQ(hero->getVelocity(), sprig::Vec2(0, -2));
}

TEST_F(ItemTest, DefenceBallOrbitsAboveTheHero) {
    hero->addDefenceBall();
    expectPlayed("defenceBall.wav", 1);
    EXPECT_TRUE(hero->getIsHaveDefenceBall());
    ASSERT_NE(ball(), nullptr);
    EXPECT_EQ(ball()->getSpriteFrame()->getName(), "defenceBall.png");
    EXPECT_NE(hero->getChildByTag(JumpHero::kBallTimerTag), nullptr);
    // The half-axes are 60 and 20 and a full turn takes 60 frames: x is 30.5 + 60 = 90.5 at the
    // start, y is 50 + 20 = 70 fifteen frames later.
    step(1);  // t = 0: the right end of the ellipse around (30.5, 50)
    EXPECT_NEAR(ball()->getPositionX(), 90.5f, 1e-3);
    EXPECT_NEAR(ball()->getPositionY(), 50.0f, 1e-3);
    step(15);  // a quarter turn: on top, behind the hero
    EXPECT_NEAR(ball()->getPositionY(), 70.0f, 1e-3);
    EXPECT_EQ(ball()->getLocalZOrder(), -1);
    step(30);  // three quarters: below, in front
    EXPECT_EQ(ball()->getLocalZOrder(), 0);
}

TEST_F(ItemTest, DefenceBallFadesOverThreeSecondsOfTicksAfterTwelve) {
    hero->addDefenceBall();
    // framesFor(12) is 722, so this stops at frame 718, just short of the timer, and the next 4
    // frames carry it past.
    step(framesFor(12.0f) - 4);
    EXPECT_FALSE(hero->getBallFading());
    step(4);
    EXPECT_TRUE(hero->getBallFading());
    EXPECT_EQ(hero->getChildByTag(JumpHero::kBallTimerTag), nullptr);
    step(200);
    EXPECT_EQ(ball()->getOpacity(), 255) << "the fade advances with the world's ticks only";

    // 90 ticks are 1.5 of the 3 seconds: 255 x 0.5 = 127.5, cut to 127.
    for (int i = 0; i < 90; ++i) hero->checkAndRemoveBall(1.0f / 60);
    EXPECT_EQ(ball()->getOpacity(), 127);
    EXPECT_TRUE(hero->getIsHaveDefenceBall());
    // Another 90 ticks should end the fade; 5 more absorb rounding in the summed steps, and the
    // loop stops as soon as the ball is gone.
    for (int i = 0; i < 95 && hero->getIsHaveDefenceBall(); ++i) hero->checkAndRemoveBall(1.0f / 60);
    EXPECT_FALSE(hero->getIsHaveDefenceBall());
    EXPECT_FALSE(hero->getBallFading());
    EXPECT_EQ(ball(), nullptr);
}

// Worn, the defence ball reads as a shield: a bubble round the whole hero, in front of it, that fades
// with the ball and goes with it.
TEST_F(ItemTest, TheWornBallPutsTheHeroInABubbleThatGoesWithIt) {
    hero->addDefenceBall();
    auto* shield = static_cast<sprig::Sprite*>(hero->getChildByTag(JumpHero::kShieldTag));
    ASSERT_NE(shield, nullptr);
    const sprig::Rect around = shield->getBoundingBox();
    const sprig::Size body = hero->getContentSize();
    // The box is in the hero's own coordinates, where the body runs from 0 to its content size, so
    // the shield must stick out on all four sides.
    EXPECT_LT(around.getMinX(), 0);
    EXPECT_GT(around.getMaxX(), body.width);
    EXPECT_LT(around.getMinY(), 0);
    EXPECT_GT(around.getMaxY(), body.height);
    EXPECT_GT(shield->getLocalZOrder(), 0) << "drawn over the hero";
    const int full = shield->getOpacity();
    EXPECT_GT(full, 120);

    hero->runRemoveDefenceBallAction(hero->getChildByTag(JumpHero::kBallTimerTag));
    hero->checkAndRemoveBall(1.5f);
    EXPECT_NEAR(shield->getOpacity(), full / 2, 2);
    // 1.5 + 1.6 = 3.1 seconds passes the end of the fade. The shield is looked up by tag from here
    // on, since the old pointer may no longer be valid.
    hero->checkAndRemoveBall(1.6f);
    EXPECT_EQ(hero->getChildByTag(JumpHero::kShieldTag), nullptr);
    EXPECT_FALSE(hero->getIsHaveDefenceBall());
}

TEST_F(ItemTest, FadeOpacityNeverWrapsBelowZero) {
    hero->addDefenceBall();
    hero->runRemoveDefenceBallAction(hero->getChildByTag(JumpHero::kBallTimerTag));
    sprig::Sprite* fading = ball();
    // Keeps the sprite alive after the hero drops it, so its last opacity can still be read; the
    // release at the end balances this.
    fading->retain();
    hero->checkAndRemoveBall(2.9f);
    // 0.1 of 3 seconds is left: 255 x 0.1 / 3 = 8.5, cut to 8.
    EXPECT_EQ(fading->getOpacity(), 8);
    // At 3.4 seconds the plain formula gives -34, which an unsigned byte would show as 222, a
    // nearly solid ball.
    hero->checkAndRemoveBall(0.5f);  // overshoots the 3 s
    EXPECT_EQ(fading->getOpacity(), 0);
    EXPECT_EQ(ball(), nullptr);
    fading->release();
}

TEST_F(ItemTest, SecondBallResetsTheFadeAndTheTwelveSeconds) {
    hero->addDefenceBall();
    hero->runRemoveDefenceBallAction(hero->getChildByTag(JumpHero::kBallTimerTag));
    hero->checkAndRemoveBall(1.5f);
    EXPECT_EQ(ball()->getOpacity(), 127);

    hero->addDefenceBall();
    EXPECT_FALSE(hero->getBallFading());
    EXPECT_EQ(ball()->getOpacity(), 255);
    EXPECT_EQ(hero->getChildrenCount(), 3u) << "one ball, one shield, one timer";
    // With the fade called off, ticks must leave the new ball at full opacity.
    hero->checkAndRemoveBall(1.5f);
    EXPECT_EQ(ball()->getOpacity(), 255);
}

TEST_F(ItemTest, BallEatenFiveSecondsAfterAnotherRestartsTheTwelveSeconds) {
    hero->addDefenceBall();
    step(300);
    hero->addDefenceBall();
    // The first ball's timer would have fired about 420 frames into this stretch of 718, so no
    // fade here proves that it was replaced.
    step(framesFor(12.0f) - 4);
    EXPECT_FALSE(hero->getBallFading()) << "17 s after the first ball, 12 after the second";
    step(4);
    EXPECT_TRUE(hero->getBallFading());
}

TEST_F(ItemTest, WornDragonFlySpinsItsRotorUntilStopped) {
    DragonFly* dragonFly = DragonFly::create();
    scene->addChild(dragonFly);
    EXPECT_EQ(dragonFly->getState(), HelpItemState::Normal);
    ASSERT_NE(dragonFly->getLeaf(), nullptr);
    EXPECT_EQ(dragonFly->getLeaf()->getPosition(), sprig::Vec2(0, 30));
    step(4);
    EXPECT_LT(dragonFly->getLeaf()->getScaleX(), 1.0f);
    dragonFly->setState(HelpItemState::Removing);
    // Stopping must put the rotor back to full width, not freeze it in mid-turn, and must leave
    // the state set above alone.
    dragonFly->stopAction();
    step(4);
    EXPECT_FLOAT_EQ(dragonFly->getLeaf()->getScaleX(), 1.0f);
    EXPECT_EQ(dragonFly->getState(), HelpItemState::Removing);
}

TEST_F(ItemTest, WingsFlapInMirrorImageUntilStopped) {
    Wing* wing = Wing::create();
    scene->addChild(wing);
    ASSERT_NE(wing->getLeftWing(), nullptr);
    ASSERT_NE(wing->getRightWing(), nullptr);
    // The wings are hinged at their inner lower corners, so they swing outwards from the hero's
    // sides.
    EXPECT_EQ(wing->getLeftWing()->getAnchorPoint(), sprig::Vec2(1, 0));
    EXPECT_EQ(wing->getRightWing()->getAnchorPoint(), sprig::Vec2(0, 0));
    EXPECT_EQ(wing->getLeftWing()->getPosition(), sprig::Vec2(-20, 0));
    EXPECT_EQ(wing->getRightWing()->getPosition(), sprig::Vec2(20, 0));
    step(4);
    EXPECT_GT(wing->getLeftWing()->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(wing->getRightWing()->getRotation(), -wing->getLeftWing()->getRotation());
    wing->stopAction();
    step(4);
    EXPECT_FLOAT_EQ(wing->getLeftWing()->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(wing->getRightWing()->getRotation(), 0.0f);
}

}  // namespace
