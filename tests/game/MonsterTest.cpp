// Crabs and birds: the collision quarter, the contact rule, death and the looping cry.
#include <cmath>

#include "engine/app/Director.h"
#include "Game/Hero/FlyState.h"
#include "Game/Hero/HelicopterState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Hero/SpringState.h"
#include "Game/Monsters/Bird.h"
#include "Game/Monsters/Crab.h"
#include "HeroTestSupport.h"

namespace {

// Drives crabs and birds by hand inside a running scene and reads back their state, position and
// recorded sounds. The fixture leaves one crab at (300, 500) and a hero beside it in the scene.
// Tests then call the collision check, the contact reaction or the death step directly, so the
// numbers don't depend on how a game loop orders them. Time passes only where a test calls
// update() or step(), which is why several deaths can be tried on one crab that has not moved.
class MonsterTest : public actorstest::ActorTest {
protected:
    // The base SetUp comes first because it provides the scene used here. The hero is given no
    // position, so a test that depends on where he stands must place him itself.
    void SetUp() override {
        ActorTest::SetUp();
        crab = Crab::create();
        ASSERT_NE(crab, nullptr);
        scene->addChild(crab);
        crab->setPosition(sprig::Vec2(300, 500));
        hero = JumpHero::createHero();
        scene->addChild(hero);
    }

    Crab* crab = nullptr;
    JumpHero* hero = nullptr;
};

// The position is the rectangle's lower left corner, not its middle: a crab at (300, 500) covers
// 300..360 by 500..540. Contact is therefore judged on the upper right part of the picture.
TEST_F(MonsterTest, RectangleIsTheUpperRightQuarterFromTheCentre) {
    EXPECT_EQ(crab->getWidth(), 60);
    EXPECT_EQ(crab->getHeight(), 40);
    EXPECT_EQ(crab->getRect(), sprig::Rect(300, 500, 60, 40));
    crab->setPosition(310, 520);  // the two-number form goes through the same path
    EXPECT_EQ(crab->getRect(), sprig::Rect(310, 520, 60, 40));
    // Back to the first place, which the hero positions below are worked out from.
    crab->setPosition(sprig::Vec2(300, 500));

    // The hero's rectangle (x - 30, y - 40, 61, 80).
    hero->setPosition(268, 460);  // 238..299 x 420..500: over the image's lower left only
    EXPECT_FALSE(crab->checkCollision(hero));
    // One unit further right gives 239..300 by 420..500, so the two rectangles share just the
    // corner (300, 500). Touching edges count as a collision.
    hero->setPosition(269, 460);  // touches the rectangle's left edge
    EXPECT_TRUE(crab->checkCollision(hero));
    // A hero already marked as dropping is ignored at the very spot that collided a moment ago.
    hero->setJustDrop(true);
    EXPECT_FALSE(crab->checkCollision(hero));
}

// The monster dies if the hero is more than 10 above its centre or has one of the four
// protections; otherwise the hero drops. The limit is strict: with the monster at 500, a hero at
// 510 loses and one at 510.5 wins.
TEST_F(MonsterTest, ContactRule) {
    enum class Guard { None, Ball, Spring, Helicopter, Fly };
    struct Case {
        const char* what;
        float heroAbove;  // hero centre y minus monster centre y
        Guard guard;
        bool monsterDies;
    };
    const Case cases[] = {
        {"exactly 10 above, unprotected", 10, Guard::None, false},
        {"10.5 above stomps it", 10.5f, Guard::None, true},
        {"level, unprotected", 0, Guard::None, false},
        {"defence ball, from below", -30, Guard::Ball, true},
        {"spring state, from below", -30, Guard::Spring, true},
        {"helicopter state, from below", -30, Guard::Helicopter, true},
        {"fly state, from below", -30, Guard::Fly, true},
    };
    // Both flags outlast a contact, so a case needs a fresh monster and a fresh hero.
    for (const Case& c : cases) {
        Crab* monster = Crab::create();
        scene->addChild(monster);
        monster->setPosition(sprig::Vec2(300, 500));
        JumpHero* h = JumpHero::createHero();
        scene->addChild(h);
        h->setPosition(330, 500 + c.heroAbove);
        // A velocity that is not zero on either axis, so that a bounce or a stop would show.
        h->setVelocity(sprig::Vec2(4, -3));
        if (c.guard == Guard::Ball) h->setIsHaveDefenceBall(true);
        if (c.guard == Guard::Spring) h->changeState(new SpringState(h));
        if (c.guard == Guard::Helicopter) h->changeState(new HelicopterState(h));
        if (c.guard == Guard::Fly) h->changeState(new FlyState(h));

        monster->collisionWithHero(h);
        EXPECT_EQ(monster->getIsDie(), c.monsterDies) << c.what;
        // Exactly one of the two is lost in a contact.
        EXPECT_EQ(h->getJustDrop(), !c.monsterDies) << c.what;
        EXPECT_EQ(h->getVelocity(), sprig::Vec2(4, -3)) << c.what << ": no bounce either way";
        if (c.monsterDies) {
            EXPECT_GE(stopped(monster->getSoundId()), 1) << c.what;
        } else {
            // A dropping hero is turned upside down.
            EXPECT_FLOAT_EQ(h->getScaleY(), -1) << c.what;
        }
    }
    // Five of the seven rows end with a dead monster, one death sound for each.
    expectPlayed("monsterDie.wav", 5);
}

// Both halves use a contact that would otherwise have an effect: a level, unprotected hero would
// drop, and a defence ball would kill the crab.
TEST_F(MonsterTest, NoReactionOnceDeadOrOnceTheHeroIsLost) {
    crab->setIsDie(true);
    hero->setPosition(330, 500);
    crab->collisionWithHero(hero);
    EXPECT_FALSE(hero->getJustDrop());

    crab->setIsDie(false);
    hero->dieBecauseMonster();
    hero->setIsHaveDefenceBall(true);
    crab->collisionWithHero(hero);
    EXPECT_FALSE(crab->getIsDie());
}

// The fling has a fixed speed of 18 along the line from the killer to the monster. From (200, 400)
// the offset is (100, 100), so each axis gets 18 * sqrt(0.5), about 12.73. The distance to the
// killer plays no part.
TEST_F(MonsterTest, FlungAwayFromTheKiller) {
    struct Case {
        sprig::Vec2 from;
        float vx, vy;
    };
    const Case cases[] = {
        {{300, 400}, 0, 18},    // from straight below: straight up
        {{400, 500}, -18, 0},   // from the right: to the left
        {{300, 500}, 18, 0},    // on the very spot: atan2(0, 0) is 0, to the right
        {{200, 400}, 18 * std::sqrt(0.5f), 18 * std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        // No tick runs between the calls, so the crab is still at (300, 500) for each row.
        crab->die(c.from);
        EXPECT_TRUE(crab->getIsDie());
        EXPECT_NEAR(crab->getVelocity().x, c.vx, 1e-4);
        EXPECT_NEAR(crab->getVelocity().y, c.vy, 1e-4);
    }
    // Each call applies every step again: a timer node per call.
    EXPECT_EQ(crab->getChildrenCount(), 4u);
}

TEST_F(MonsterTest, DyingMonsterSpinsFliesAndHidesAfterTwoSeconds) {
    crab->die(sprig::Vec2(300, 400));
    const unsigned int cry = crab->getSoundId();
    EXPECT_EQ(stopped(cry), 1);
    // One update adds the whole velocity, 500 + 18 = 518; it is not scaled by the 1/60 passed in.
    crab->update(1.0f / 60);
    EXPECT_EQ(crab->getPosition(), sprig::Vec2(300, 518));
    EXPECT_EQ(crab->getRect(), sprig::Rect(300, 518, 60, 40));

    step(framesFor(0.25f));
    EXPECT_NE(crab->getRotation(), 0.0f);
    EXPECT_TRUE(crab->isVisible());
    // With the quarter second above this makes about 2.25 s, past the moment of hiding.
    step(framesFor(2.0f));
    EXPECT_FALSE(crab->isVisible());
}

TEST_F(MonsterTest, CriesLoopFromCreationUntilDeathOrLeavingTheScene) {
    if (!soundsAvailable()) GTEST_SKIP() << "needs the shipped sounds";
    Bird* bird = Bird::create();
    ASSERT_NE(bird, nullptr);
    scene->addChild(bird);
    EXPECT_NE(crab->getSoundId(), 0u);
    EXPECT_NE(bird->getSoundId(), 0u);
    bool crabLooped = false, birdLooped = false;
    // Matching on the sound id ties a recorded call to its own monster, whatever else has been
    // played.
    for (const auto& call : bop42test::platform().recordingAudio().calls()) {
        if (call.what != "playEffect") continue;
        if (call.id == crab->getSoundId()) crabLooped = call.loop && call.path.ends_with("crabEffect.wav");
        if (call.id == bird->getSoundId()) birdLooped = call.loop && call.path.ends_with("bird.wav");
    }
    EXPECT_TRUE(crabLooped);
    EXPECT_TRUE(birdLooped);

    // Leaving the scene, alive.
    const unsigned int birdCry = bird->getSoundId();
    // The id was read beforehand, so nothing needs the bird after it has left the scene.
    bird->removeFromParent();
    EXPECT_EQ(stopped(birdCry), 1);

    // The whole scene goes away.
    const unsigned int crabCry = crab->getSoundId();
    // The fixture's crab goes with its scene; from here on use the saved id, not the pointer.
    sprig::Director::getInstance()->reset();
    EXPECT_EQ(stopped(crabCry), 1);
}

TEST_F(MonsterTest, CriesAreSilentWithEffectsOff) {
    playEffectValue = false;
    Crab* quiet = Crab::create();
    EXPECT_EQ(quiet->getSoundId(), 0u);
    // The switch is a global, so it must be put back or later tests would run without effects.
    playEffectValue = true;
}

TEST_F(MonsterTest, AnimatesInPlace) {
    step(framesFor(0.1f) + 1);
    EXPECT_EQ(crab->getSpriteFrame()->getName(), "crab1.png");
}

}  // namespace

namespace {

// Every monster is placed with its lower edge 10 above its board's top; a bird hovers there, a crab's
// picture reaches down to the board while its place and hit box stay those of every monster.
TEST_F(MonsterTest, ACrabsFeetTouchItsBoardWhileABirdHovers) {
    const float boardTop = 300;
    // The loop variable hides the fixture's crab inside the body.
    for (const bool crab : {true, false}) {
        SCOPED_TRACE(crab ? "crab" : "bird");
        // The casts give both branches one type; Crab* and Bird* have no common type the
        // conditional could choose.
        Monster* monster = crab ? static_cast<Monster*>(Crab::create()) : static_cast<Monster*>(Bird::create());
        ASSERT_NE(monster, nullptr);
        monster->setPosition(sprig::Vec2(200, boardTop + monster->getHeight() * 0.5f + Monster::kAboveBoard));
        // For a height of 40 the centre is at 300 + 20 + 10 = 330. The crab's picture starts at
        // 300, on the board, while a bird's keeps the gap of 10.
        EXPECT_NEAR(monster->getBoundingBox().getMinY(), crab ? boardTop : boardTop + Monster::kAboveBoard, 0.5f);
        EXPECT_FLOAT_EQ(monster->getRect().getMinY(), monster->getPositionY()) << "the hit box is every monster's";
    }
}

}  // namespace
