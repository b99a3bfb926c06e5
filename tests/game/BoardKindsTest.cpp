// What each board kind does on a landing, per tick and on reuse.
#include "engine/base/Log.h"
#include "Game/Boards/CloudBoard.h"
#include "Game/Boards/MoveBoard.h"
#include "Game/Boards/MoveLittleBoard.h"
#include "Game/Boards/SpringBoard.h"
#include "Game/Hero/EatItem.h"
#include "Game/Hero/HeroState.h"
#include "Game/Hero/JumpHero.h"
#include "HeroTestSupport.h"

namespace {

// Drives boards by hand in a small test scene, without a running game. A test creates a board,
// adds it to the scene and lets heroLandingOn put the shared hero one tick above its top. It then
// calls collisionWithHero itself and reads the answer from the hero's velocity, the board's
// picture and the sounds played. Direct update calls move a board by single ticks, while step lets
// timed effects run. The landing must be set up before the collision call, since the board judges
// the hero's last update.
class BoardKindsTest : public actorstest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        hero = JumpHero::createHero();
        scene->addChild(hero);
    }

    // Puts the hero in the tick in which it lands on a board whose top is `top`, under x = 200.
    void heroLandingOn(int top, float vx = 3) {
        // The hero is 80 high, so 41 above the top leaves its bottom 1 above it. For a top of 330
        // the centre is 371, the bottom 331, and a fall of 1 predicts 330, which counts as a
        // landing.
        hero->setPosition(200, static_cast<float>(top) + 41);
        // The update damps the horizontal velocity by 0.98, so dividing first leaves the board
        // seeing vx itself, 3 by default.
        hero->setVelocity(sprig::Vec2(vx / 0.98f, -0.2f));  // -1 after gravity
        hero->update(1.0f / 60);
    }

    static std::string frameOf(sprig::Sprite* s) { return s->getSpriteFrame()->getName(); }

    // The scene holds the hero as a child, so this plain pointer is never deleted here.
    JumpHero* hero = nullptr;
};

TEST_F(BoardKindsTest, MovingBoardTurnsAtTheScreenSideBounds) {
    MoveBoard* board = MoveBoard::create(sprig::Vec2(60, 300));
    scene->addChild(board);
    EXPECT_EQ(board->getType(), JumpBoardType::Move);
    board->setDirection(JumpBoardDirection::Left);
    board->setScaleX(1);

    // A tick moves the board 2, so from 60 it reaches 58, half its width of 116, and must turn in
    // that same tick. The mirror flips along with the direction, and the next tick already goes
    // back to 60.
    board->update(1.0f / 60, hero);  // min bound is 58
    EXPECT_FLOAT_EQ(board->getPositionX(), 58);
    EXPECT_EQ(board->getDirection(), JumpBoardDirection::Right);
    EXPECT_FLOAT_EQ(board->getScaleX(), -1);
    board->update(1.0f / 60, hero);
    EXPECT_FLOAT_EQ(board->getPositionX(), 60);

    board->setPosition(580, 300);
    board->update(1.0f / 60, hero);  // max bound is 640 - 58
    EXPECT_FLOAT_EQ(board->getPositionX(), 582);
    EXPECT_EQ(board->getDirection(), JumpBoardDirection::Left);
    EXPECT_FLOAT_EQ(board->getScaleX(), 1);
    EXPECT_FLOAT_EQ(board->getPositionY(), 300);
}

TEST_F(BoardKindsTest, MovingBoardDirectionMatchesItsMirror) {
    for (int i = 0; i < 16; ++i) {
        MoveBoard* board = MoveBoard::create();
        // The test sets no direction here, so whichever one create gives must come with its own
        // mirror: -1 for Right, 1 otherwise.
        const float expected = board->getDirection() == JumpBoardDirection::Right ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(board->getScaleX(), expected);
    }
}

TEST_F(BoardKindsTest, MovingBoardLandingAndReuse) {
    MoveBoard* board = MoveBoard::create(sprig::Vec2(200, 300));
    scene->addChild(board);
    ASSERT_NE(board->getChildByTag(MoveBoard::kSmokeTag), nullptr);
    heroLandingOn(board->top());
    board->collisionWithHero(hero);
    EXPECT_FLOAT_EQ(hero->getVelocity().y, 25);
    EXPECT_FLOAT_EQ(hero->getVelocity().x, 3);
    expectPlayed("normalBoard.wav", 1);

    board->setDirection(JumpBoardDirection::Left);
    // Adding the item after the collision call keeps this landing from eating it, so reuseInit has
    // something to remove.
    board->addEatItem(EatItem::create(EatItemType::Wing));
    step(10);
    board->reuseInit();
    EXPECT_EQ(board->getEatItem(), nullptr);
    EXPECT_EQ(board->getDirection(), JumpBoardDirection::Left);
    // One child means that the item is gone and that the smoke is there once, not doubled by the
    // reuse.
    ASSERT_EQ(board->getChildrenCount(), 1u);
    sprig::Node* smoke = board->getChildByTag(MoveBoard::kSmokeTag);
    ASSERT_NE(smoke, nullptr);
    // The smoke sits at the right edge of the 116 wide board, halfway up its height of 30.
    EXPECT_EQ(smoke->getPosition(), sprig::Vec2(116, 15));
    EXPECT_FLOAT_EQ(smoke->getScale(), 0.3f);
}

TEST_F(BoardKindsTest, MoveLittleBoardTwitchesFor0_7Seconds) {
    MoveLittleBoard* board = MoveLittleBoard::create(sprig::Vec2(300, 300));
    scene->addChild(board);
    EXPECT_EQ(board->getType(), JumpBoardType::MoveLittle);
    EXPECT_EQ(board->getHeight(), 31);
    EXPECT_TRUE(board->isStopped());
    board->update(1.0f / 60, hero);
    EXPECT_FLOAT_EQ(board->getPositionX(), 300) << "a resting board stays";

    board->setDirection(JumpBoardDirection::Left);
    board->moveLittle();
    board->update(1.0f / 60, hero);
    EXPECT_FLOAT_EQ(board->getPositionX(), 297);
    // Stepping to four frames short of the full time and then past it pins the stop from both
    // sides, so a timer that ends early fails as well as one that ends late.
    step(framesFor(0.7f) - 4);
    EXPECT_FALSE(board->isStopped());
    step(4);
    EXPECT_TRUE(board->isStopped());
    EXPECT_EQ(frameOf(board), "cloudBoard0.png");
}

TEST_F(BoardKindsTest, MoveLittleBoardStopsAtItsEarliestTimer) {
    MoveLittleBoard* board = MoveLittleBoard::create(sprig::Vec2(300, 300));
    scene->addChild(board);
    board->moveLittle();
    step(24);  // 0.4 s later, started again
    board->moveLittle();
    // The 24 frames already stepped are taken off, so the total counts from the first start. The
    // second start's own timer would end only at 1.1 s, which shows that starting again does not
    // lengthen the twitch.
    step(framesFor(0.7f) - 24);
    EXPECT_TRUE(board->isStopped()) << "stopped by the first timer, 0.7 s after the first start";
}

TEST_F(BoardKindsTest, MoveLittleBoardLandingAndReuse) {
    MoveLittleBoard* board = MoveLittleBoard::create(sprig::Vec2(200, 300));
    scene->addChild(board);
    heroLandingOn(board->top());
    board->collisionWithHero(hero);
    EXPECT_FLOAT_EQ(hero->getVelocity().y, 25);
    EXPECT_EQ(frameOf(board), "cloudBoard1.png");
    // The landing changes the picture but not the height, so the top that later landings are
    // tested against stays where it was.
    EXPECT_EQ(board->getHeight(), 31);
    expectPlayed("square.wav", 1);

    // Twitching again just before the reuse shows that reuseInit ends the motion at once, without
    // waiting for the timer.
    board->moveLittle();
    board->reuseInit();
    EXPECT_TRUE(board->isStopped());
    EXPECT_EQ(frameOf(board), "cloudBoard0.png");
}

TEST_F(BoardKindsTest, CloudBreaksSinksAndHidesThenReuseRestoresIt) {
    CloudBoard* board = CloudBoard::create(sprig::Vec2(200, 300));
    scene->addChild(board);
    EXPECT_EQ(board->getType(), JumpBoardType::Cloud);
    sprig::Node* leftHalf = board->getChildByTag(CloudBoard::kLeftHalfTag);
    sprig::Node* rightHalf = board->getChildByTag(CloudBoard::kRightHalfTag);
    ASSERT_NE(leftHalf, nullptr);
    ASSERT_NE(rightHalf, nullptr);
    EXPECT_EQ(leftHalf->getPosition(), sprig::Vec2(0, 15));
    EXPECT_EQ(rightHalf->getPosition(), sprig::Vec2(116, 15));

    heroLandingOn(board->top());
    board->collisionWithHero(hero);
    EXPECT_FLOAT_EQ(hero->getVelocity().y, 25);
    expectPlayed("cloudBoard.wav", 1);
    board->addEatItem(EatItem::create(EatItemType::Wing));

    // The first half second only tilts the halves, 30 degrees in opposite directions, with the
    // board still shown. Sinking from 300 to -200 and hiding are complete after the second half.
    step(framesFor(0.5f));
    EXPECT_FLOAT_EQ(leftHalf->getRotation(), 30);
    EXPECT_FLOAT_EQ(rightHalf->getRotation(), -30);
    EXPECT_TRUE(board->isVisible());
    step(framesFor(0.5f));
    EXPECT_FALSE(board->isVisible());
    EXPECT_FLOAT_EQ(board->getPositionX(), -1000);
    EXPECT_FLOAT_EQ(board->getPositionY(), -200) << "sank 500";

    board->reuseInit();
    EXPECT_TRUE(board->isVisible());
    EXPECT_FLOAT_EQ(leftHalf->getRotation(), 0);
    EXPECT_FLOAT_EQ(rightHalf->getRotation(), 0);
    EXPECT_EQ(board->getEatItem(), nullptr) << "an uneaten item goes with the reuse";
    // An action left running could go on moving or hiding the board after it has been dealt out
    // again.
    EXPECT_EQ(board->getNumberOfRunningActions(), 0u);
}

TEST_F(BoardKindsTest, SpringLaunchesAndSpinsTheHero) {
    // The capture has to exist before the landing, or the line logged there would be missed.
    bop42test::LogCapture log;
    SpringBoard* board = SpringBoard::create(sprig::Vec2(200, 300));
    scene->addChild(board);
    EXPECT_EQ(board->getType(), JumpBoardType::Spring);
    heroLandingOn(board->top());
    board->collisionWithHero(hero);
    // This is 2.5 times the 25 that the other boards give, while the horizontal velocity passes
    // through unchanged.
    EXPECT_FLOAT_EQ(hero->getVelocity().y, 62.5f);
    EXPECT_FLOAT_EQ(hero->getVelocity().x, 3);
    EXPECT_EQ(hero->getState()->getStateName(), 1);
    EXPECT_TRUE(log.contains("spring board"));
    expectPlayed("mushroom.wav", 1);

    step(framesFor(0.3f));
    EXPECT_EQ(frameOf(board), "mushroom2.png") << "keeps the last frame";
    board->reuseInit();
    EXPECT_EQ(frameOf(board), "mushroom0.png");
}

}  // namespace
