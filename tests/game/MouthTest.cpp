// The mouth attack: the 600-unit throw, the 30-per-tick return, arrival, and eating.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Boards/NormalBoard.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/Mouth.h"
#include "Game/Monsters/Monster.h"
#include "WorldFixture.h"
#include "engine/events/Touch.h"

namespace {

// Checks the mouth attack from the tap that throws it to its return and the monsters it eats. The
// fixture starts a real game and then pauses it: the throw still plays when frames are stepped,
// while the return and the eating happen only when a test calls them, one tick per call. The mouth
// is found by its tag among the world's children, so a null result means that none is out. The
// hero's own flag, the return lock and the moving-back flag must agree with that.
class MouthAttack : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = startGame();
        ASSERT_NE(world, nullptr);
        hero = world->getHero();
        step(1);
        // The throw is driven by actions, which run while the world is paused; the hero stands still.
        world->pauseGame();
    }
    // Null when no mouth is out, which the arrival tests rely on.
    Mouth* mouth() { return static_cast<Mouth*>(world->getChildByTag(GameObjectsLayer::kMouthTag)); }
    // Takes screen coordinates; the world adds its own scrolling. The touch must be accepted even
    // when no throw follows from it.
    void tapAt(float x, float y) {
        sprig::Touch touch;
        touch.location = sprig::Vec2(x, y);
        EXPECT_TRUE(world->onTouchBegan(&touch, nullptr));
    }
    // A mouth on its way back at `offset` from the hero.
    Mouth* returningMouthAt(sprig::Vec2 offset) {
        Mouth* m = Mouth::create("smallMouth.png");
        world->addChild(m, 1, GameObjectsLayer::kMouthTag);
        m->setPosition(hero->getPosition() + offset);
        // Together with the next call this sets up what a finished throw leaves behind, without
        // playing one.
        hero->setIsHaveMouth(false);
        world->startMoveBackMouth();
        return m;
    }
    // The two generate calls together yield one new monster: three uses of this helper leave three
    // in the list. Where it lands doesn't matter, as the caller moves it.
    Monster* addMonster() {
        world->setMinPositionY(-12 * 960.0f);
        world->generateMonsters(JumpBoardType::Normal, NormalBoard::create());
        world->setMinPositionY(-10 * 960.0f);
        world->generateMonsters(JumpBoardType::Normal, NormalBoard::create());
        // Scrolling takes part in turning taps into world positions, so it goes back to zero.
        world->setMinPositionY(0);
        return world->getMonsters().back();
    }

    GameObjectsLayer* world = nullptr;
    JumpHero* hero = nullptr;
};

}  // namespace

// The tap gives only a direction; the length is 600 however near or far it was. For (-30, -40) the
// distance is 50 and the direction (-0.6, -0.8), so the mouth ends at 300 - 360 = -60 and 700 -
// 480 = 220.
TEST_F(MouthAttack, EveryThrowGoesSixHundredUnitsTowardsTheTap) {
    struct Case {
        const char* what;
        sprig::Vec2 tapFromHero;
        sprig::Vec2 direction;
    };
    const Case cases[] = {
        {"one unit above", {0, 1}, {0, 1}},
        {"far right", {300, 0}, {1, 0}},
        {"on the hero", {0, 0}, {1, 0}},  // atan2(0, 0) is 0: to the right
        {"down left", {-30, -40}, {-0.6f, -0.8f}},
    };
    // With this scrolling, world height 700 is seen at screen height 500.
    world->setMinPositionY(-200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->setPosition(300, 700);
        // Without the mouth in hand the next tap would be ignored.
        hero->setIsHaveMouth(true);
        auto& audio = bop42test::platform().recordingAudio();
        audio.clear();
        // The tap is on the screen; the world is scrolled by minPositionY.
        tapAt(300 + c.tapFromHero.x, 700 - 200 + c.tapFromHero.y);
        ASSERT_NE(mouth(), nullptr);
        EXPECT_EQ(audio.count("playEffect", "mouthOut.wav"), 1);
        EXPECT_FALSE(hero->getIsHaveMouth());
        // Read before a frame has run: the mouth starts small and has grown to full size when the
        // throw ends.
        EXPECT_FLOAT_EQ(mouth()->getScale(), 0.22f);
        EXPECT_EQ(mouth()->getLocalZOrder(), 1);
        step(14);
        EXPECT_NEAR(mouth()->getPositionX(), 300 + c.direction.x * 600, 0.01);
        EXPECT_NEAR(mouth()->getPositionY(), 700 + c.direction.y * 600, 0.01);
        EXPECT_FLOAT_EQ(mouth()->getScale(), 1.0f);
        // The return has been started, but the paused world doesn't move the mouth, so its end
        // point could still be measured above.
        EXPECT_TRUE(world->getIsMouthMovingBack());
        // Nothing brings the mouth back while paused, so the case clears it away and frees the
        // lock for the next throw.
        mouth()->removeFromParent();
        world->setMoveBackLock(false);
    }
}

TEST_F(MouthAttack, ASecondTapWhileTheMouthIsOutDoesNothing) {
    tapAt(100, 100);
    Mouth* first = mouth();
    auto& audio = bop42test::platform().recordingAudio();
    audio.clear();
    tapAt(500, 500);
    EXPECT_EQ(mouth(), first);
    EXPECT_EQ(audio.count("playEffect"), 0);
    EXPECT_FALSE(hero->getIsHaveMouth());
    int mouths = 0;
    // Counting the children by tag is needed because a lookup by tag yields a single node and
    // would not reveal a second mouth.
    for (sprig::Node* child : world->getChildren()) mouths += child->getTag() == GameObjectsLayer::kMouthTag;
    EXPECT_EQ(mouths, 1);
}

// From (-90, 120), 150 away, a step of 30 leaves 120/150 of the offset: (-72, 96).
TEST_F(MouthAttack, TheReturnFliesThirtyPerTickAndArrivesWithinRootSeventy) {
    Mouth* m = returningMouthAt(sprig::Vec2(-90, 120));  // 150 away
    world->moveBackMouth();
    EXPECT_NEAR(m->getPositionX(), hero->getPositionX() - 72, 1e-3);
    EXPECT_NEAR(m->getPositionY(), hero->getPositionY() + 96, 1e-3);
    EXPECT_TRUE(world->getMoveBackLock());
    // It reaches the hero, but arrival is judged on the distance before a step.
    for (int i = 0; i < 4; ++i) world->moveBackMouth();
    // Five steps of 30 cover the 150, but the last one began 30 away, so the mouth is on the hero
    // and has not yet arrived.
    EXPECT_NE(mouth(), nullptr);
    // Root seventy is about 8.37; this is just inside it.
    m->setPosition(hero->getPosition() + sprig::Vec2(std::sqrt(70.0f) - 0.01f, 0));
    world->moveBackMouth();
    EXPECT_EQ(mouth(), nullptr);
    EXPECT_TRUE(hero->getIsHaveMouth());
    EXPECT_FALSE(world->getMoveBackLock());
    EXPECT_FALSE(world->getIsMouthMovingBack());
}

// A step has a fixed length of 30, so from a distance d the mouth lands 30 - d beyond the hero. If
// both are over 8.37, as for d between about 8.37 and 21.63, it never arrives by itself. At 15 it
// swings between +15 and -15.
TEST_F(MouthAttack, BetweenRootSeventyAndThirtyLessThatItOvershootsAndComesBack) {
    Mouth* m = returningMouthAt(sprig::Vec2(15, 0));
    for (int i = 0; i < 6; ++i) {
        world->moveBackMouth();
        ASSERT_NE(mouth(), nullptr) << "step " << i;
        const float side = i % 2 == 0 ? -15.0f : 15.0f;
        EXPECT_NEAR(m->getPositionX() - hero->getPositionX(), side, 1e-3) << "step " << i;
    }
    // The hero's own movement brings it in.
    hero->setPosition(hero->getPosition() + sprig::Vec2(8, 0));
    // The sixth step left the mouth at +15; with the hero 8 closer the distance is 7, within
    // reach.
    world->moveBackMouth();
    EXPECT_EQ(mouth(), nullptr);
}

TEST_F(MouthAttack, OneMouthEatsEveryMonsterItTouchesInOneTick) {
    Monster* monsters[3] = {addMonster(), addMonster(), addMonster()};
    ASSERT_EQ(world->getMonsters().size(), 3u);
    // Five units apart, so that one mouth overlaps the three of them.
    for (int i = 0; i < 3; ++i) monsters[i]->setPosition(sprig::Vec2(300 + 5.0f * i, 1500));
    Mouth* m = Mouth::create("smallMouth.png");
    world->addChild(m, 1, GameObjectsLayer::kMouthTag);
    m->setPosition(sprig::Vec2(305, 1500));
    // A single call must mark them all, so the check may not stop at its first hit.
    world->checkMouthCollisionWithMonsters();
    for (Monster* monster : monsters) EXPECT_TRUE(monster->getIsDie());
}

TEST_F(MouthAttack, TheHitBoxIsTheUnscaledFrameOnThePosition) {
    Mouth* m = Mouth::create("smallMouth.png");
    ASSERT_NE(m, nullptr);
    const int w = m->getWidth();
    const int h = m->getHeight();
    EXPECT_GT(w, 0);
    // Scale and rotation would change a box taken from the drawn outline; the hit box must ignore
    // both.
    m->setScale(0.22f);
    m->setRotation(45);
    m->setPosition(sprig::Vec2(100, 200));
    const sprig::Rect r = m->getRect();
    EXPECT_FLOAT_EQ(r.origin.x, 100 - w * 0.5f);
    EXPECT_FLOAT_EQ(r.origin.y, 200 - h * 0.5f);
    EXPECT_FLOAT_EQ(r.size.width, static_cast<float>(w));
    EXPECT_FLOAT_EQ(r.size.height, static_cast<float>(h));
    m->setPosition(300, 50);  // the two-number form moves the box too
    EXPECT_FLOAT_EQ(m->getRect().origin.x, 300 - w * 0.5f);
    EXPECT_FLOAT_EQ(m->getRealRect().origin.y, 50 - h * 0.5f);
}
