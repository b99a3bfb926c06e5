// The world layer: start of a run, the object pass, removal, the fall test, the score, tilt, pausing.
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Boards/JumpBoard.h"
#include "Game/Boards/NormalBoard.h"
#include "Game/Layers/GameBackGroundLayer.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GamePauseLayer.h"
#include "Game/Layers/GameState.h"
#include "Game/Monsters/Monster.h"
#include "WorldFixture.h"
#include "engine/app/Director.h"
#include "engine/events/Touch.h"

using worldtest::global;

namespace {

// Drives a freshly started game scene and checks the world's rules on boards, monsters, falling,
// score, scrolling, tilt and pausing. Many tests place the hero or the scroll position by hand and
// then call one object pass or one state update directly, so that a single rule shows without the
// rest of the frame. The world and hero pointers belong to the scene begun in SetUp and are stale
// once a test starts another scene or resets the director.
class WorldLayer : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = startGame();
        ASSERT_NE(world, nullptr);
        hero = world->getHero();
    }
    // A monster placed by the generator: a floor that is a multiple of 6 closes the monster window,
    // floor 10 opens it again.
    Monster* addMonster(float x, float y) {
        // The scroll position serves here just to choose the floor, 12 and then 10, so the real
        // one is kept and put back before returning.
        const float keep = world->getMinPositionY();
        JumpBoard* board = NormalBoard::create();
        world->setMinPositionY(-12 * 960.0f);
        world->generateMonsters(JumpBoardType::Normal, board);
        world->setMinPositionY(-10 * 960.0f);
        // Counted after the call that closes the window, so that the check below measures the
        // second call alone. If that call adds no monster the result is null, which callers must
        // assert on.
        const std::size_t before = world->getMonsters().size();
        world->generateMonsters(JumpBoardType::Normal, board);
        world->setMinPositionY(keep);
        if (world->getMonsters().size() != before + 1) return nullptr;
        Monster* m = world->getMonsters().back();
        m->setPosition(sprig::Vec2(x, y));
        return m;
    }

    GameObjectsLayer* world = nullptr;
    JumpHero* hero = nullptr;
};

}  // namespace

TEST_F(WorldLayer, ARunStartsWithTheHeroAboveOneBoardAndFiveGeneratedOnes) {
    EXPECT_FLOAT_EQ(hero->getPositionX(), 320);
    EXPECT_FLOAT_EQ(hero->getPositionY(), 480);
    EXPECT_EQ(hero->getLocalZOrder(), 2);
    ASSERT_EQ(world->getBoards().size(), 6u);
    JumpBoard* start = world->getBoards().front();
    EXPECT_EQ(start->getType(), JumpBoardType::Normal);
    EXPECT_FLOAT_EQ(start->getPositionX(), 320);
    EXPECT_FLOAT_EQ(start->getPositionY(), 240);
    // The first generated board sits one spacing of 72 above the start board at 240, which gives
    // 312; the fifth is then at 312 + 4 * 72 = 600.
    EXPECT_FLOAT_EQ(world->getGenerateStartY(), 72 + 240);
    // Spacing 72 on the first floors, counted from the first generated board.
    for (std::size_t i = 1; i < 6; ++i) {
        const JumpBoard* b = world->getBoards()[i];
        EXPECT_EQ(b->getParent(), world);
        EXPECT_EQ(b->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(b->getPositionY(), 312 + 72 * static_cast<float>(i - 1));
    }
    EXPECT_FLOAT_EQ(world->getRemoveDistance(), 530);
    EXPECT_FLOAT_EQ(world->getHeroXFactor(), 40);
    EXPECT_NE(dynamic_cast<GameRunningState*>(world->getCurrentState()), nullptr);
    EXPECT_TRUE(sprig::Director::getInstance()->isAccelerometerEnabled());
}

// The count is tested before a batch is added: 6 and 11 boards each get five more, while 16 is
// over the limit and stays. The world can thus hold up to 20 boards for a moment, but no batch
// starts above fifteen.
TEST_F(WorldLayer, PassesRefillInBatchesOfFiveWhileTheWorldHoldsFifteenOrFewer) {
    world->createAndRemoveObjects(0);
    EXPECT_EQ(world->getBoards().size(), 11u);
    world->createAndRemoveObjects(0);
    EXPECT_EQ(world->getBoards().size(), 16u);
    world->createAndRemoveObjects(0);
    EXPECT_EQ(world->getBoards().size(), 16u);
    // Each batch starts one spacing above the last board.
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_FLOAT_EQ(world->getBoards()[i]->getPositionY() - world->getBoards()[i - 1]->getPositionY(), 72.0f);
}

TEST_F(WorldLayer, AtMostOneBoardAndOneMonsterLeavePerPass) {
    world->createAndRemoveObjects(0);
    world->createAndRemoveObjects(0);
    ASSERT_EQ(world->getBoards().size(), 16u);
    Monster* monsters[2] = {addMonster(100, 2000), addMonster(200, 2000)};
    ASSERT_NE(monsters[0], nullptr);
    ASSERT_NE(monsters[1], nullptr);
    ASSERT_EQ(world->getMonsters().size(), 2u);
    monsters[0]->setVisible(false);
    monsters[1]->setVisible(false);

    // Everything is now far below the hero, but only one of each goes per pass.
    hero->setPosition(320, 5000);
    // With the hero at 5000 and a remove distance of 530, whatever lies below 4470 is due to
    // leave. The boards reach up to 240 + 15 * 72 = 1320 and the monsters are at 2000, so the
    // limit of one per pass is what holds the rest back.
    JumpBoard* lowest = world->getBoards().front();
    world->createAndRemoveObjects(0);
    EXPECT_EQ(world->getBoards().size(), 15u);
    EXPECT_EQ(lowest->getParent(), nullptr);
    EXPECT_EQ(world->getMonsters().size(), 1u);
    world->createAndRemoveObjects(0);
    EXPECT_EQ(world->getBoards().size(), 19u) << "a refill of five, then one removal";
    EXPECT_TRUE(world->getMonsters().empty());
}

// The comparison is strict: at 770 the hero is exactly 530 above the board and the board stays,
// half a unit higher it goes. New boards join at the back of the list, so a changed front means a
// removal.
TEST_F(WorldLayer, ABoardLeavesOnlyWhenMoreThanTheRemoveDistanceBelowTheHero) {
    JumpBoard* lowest = world->getBoards().front();  // at y 240
    hero->setPosition(320, 240 + 530);
    world->createAndRemoveObjects(0);
    EXPECT_EQ(world->getBoards().front(), lowest);
    hero->setPosition(320, 240 + 530.5f);
    world->createAndRemoveObjects(0);
    EXPECT_NE(world->getBoards().front(), lowest);
}

TEST_F(WorldLayer, TheFallTestFiresOnceAtTheBottomEdge) {
    // A world scrolled to -100 has the bottom edge of the screen at height 100. The hero's fall
    // counts from the moment it is level with that edge, not just below it.
    world->setMinPositionY(-100);
    hero->setPosition(320, 100.5f);
    world->createAndRemoveObjects(0);
    EXPECT_FALSE(world->getIsHeroDropped());
    hero->setPosition(320, 100);
    world->createAndRemoveObjects(0);
    EXPECT_TRUE(world->getIsHeroDropped());
    GameState* drop = world->getCurrentState();
    EXPECT_NE(dynamic_cast<GameDropState*>(drop), nullptr);
    // Falling further must keep the same state object; a second trigger would replace it and start
    // the drop again.
    hero->setPosition(320, -500);
    world->createAndRemoveObjects(0);
    EXPECT_EQ(world->getCurrentState(), drop);
}

TEST_F(WorldLayer, TheScoreIsHalfTheClimbAndNeverDrops) {
    // The hero at 1481 is 1001 above its starting height of 480, which matches the scroll. Half of
    // 1001 is 500.5, and the score keeps the whole part, 500.
    world->setMinPositionY(-1001);
    world->setPositionY(-1001);
    hero->setPosition(320, 1481);
    world->createAndRemoveObjects(0);
    EXPECT_EQ(TotalScore, 500);
    // Falling within the screen: the running state leaves the world where it was.
    hero->setPosition(320, 1200);
    world->getCurrentState()->update(0);
    world->createAndRemoveObjects(0);
    EXPECT_EQ(TotalScore, 500);
    EXPECT_FLOAT_EQ(world->getMinPositionY(), -1001);
    EXPECT_FLOAT_EQ(world->getPositionY(), -1001);
}

TEST_F(WorldLayer, ScrollingFollowsTheHeroUpAndNeverDown) {
    const float heights[] = {400, 700, 650, 1000, 480, 1000.5f};
    float lowest = 0;
    for (float y : heights) {
        hero->setPosition(320, y);
        world->getCurrentState()->update(0);
        // A hero below 480 or below its best height leaves the scroll alone. At 700 the world goes
        // to -220 and the background to -22; at 650 the candidate is -170, so -220 stays.
        lowest = std::min(lowest, 480 - y);
        EXPECT_FLOAT_EQ(world->getMinPositionY(), lowest) << "hero at " << y;
        EXPECT_FLOAT_EQ(world->getPositionY(), lowest);
        EXPECT_FLOAT_EQ(global()->mainLayer->getBackgroundLayer()->getPositionY(), lowest / 10);
    }
}

TEST_F(WorldLayer, OnlyTheElevenLowestBoardsCatchTheHero) {
    world->createAndRemoveObjects(0);
    world->createAndRemoveObjects(0);
    ASSERT_GE(world->getBoards().size(), 12u);
    // Indexes count from the lowest board, so 10 is the eleventh. Position and speed are set anew
    // in both rounds, because a catch turns the hero's speed upwards.
    for (std::size_t index : {10u, 11u}) {
        JumpBoard* board = world->getBoards()[index];
        // The hero's feet start 2 above the board's top and the speed is -5, so a single update
        // carries them through it.
        hero->setPosition(board->getPositionX(), static_cast<float>(board->top() + hero->getHeight() / 2 + 2));
        hero->setVelocity(sprig::Vec2(0, -5));
        world->update(1.0f / 60);
        if (index == 10)
            EXPECT_GT(hero->getVelocity().y, 0) << "the eleventh board catches the hero";
        else
            EXPECT_LT(hero->getVelocity().y, 0) << "the twelfth does not";
    }
}

// SetUp removed the stored sensitivity, so the default factor of 40 applies: 0.5 * 40 = 20. The
// vertical speed must come through untouched, or tilting would disturb the jump.
TEST_F(WorldLayer, TiltSetsTheHorizontalSpeedOnly) {
    hero->setVelocity(sprig::Vec2(3, -7));
    sprig::Acceleration reading;
    reading.x = 0.5;
    world->onAcceleration(&reading, nullptr);
    EXPECT_FLOAT_EQ(hero->getVelocity().x, 20);
    EXPECT_FLOAT_EQ(hero->getVelocity().y, -7);
}

TEST_F(WorldLayer, TiltSensitivityComesFromTheStore) {
    // The value has to be stored before the second game starts, since the test expects the new
    // layer to pick it up: -0.25 * 60 = -15. From here on the test uses the returned layer, as
    // startGame ends the scene that world and hero belong to.
    sprig::KeyValueStore::getInstance().setFloatForKey("HeroXFactorKey", 60);
    GameObjectsLayer* second = startGame();
    step(1);
    sprig::Acceleration reading;
    reading.x = -0.25;
    second->onAcceleration(&reading, nullptr);
    EXPECT_FLOAT_EQ(second->getHero()->getVelocity().x, -15);
    sprig::KeyValueStore::getInstance().deleteValueForKey("HeroXFactorKey");
}

TEST_F(WorldLayer, APausedWorldStandsStill) {
    step(4);
    world->pauseGame();
    const sprig::Vec2 at = hero->getPosition();
    const std::size_t boards = world->getBoards().size();
    // A marker value that shows whether anything writes the score during the pause.
    TotalScore = 77;
    step(20);
    EXPECT_EQ(hero->getPosition(), at);
    EXPECT_EQ(world->getBoards().size(), boards);
    EXPECT_EQ(TotalScore, 77);
    world->continueGame();
    // The hero has to move again after continuing, which shows that the pause was what held it
    // still.
    step(2);
    EXPECT_NE(hero->getPosition(), at);
}

TEST_F(WorldLayer, TheBackKeyOpensOnePauseMenuAndPauses) {
    GameMainLayer* main = global()->mainLayer;
    main->onKeyReleased(sprig::KeyCode::Enter, nullptr);
    EXPECT_EQ(main->getChildByTag(101), nullptr);
    EXPECT_FALSE(world->getIsPaused());
    main->onKeyReleased(sprig::KeyCode::Back, nullptr);
    main->onKeyReleased(sprig::KeyCode::Back, nullptr);
    int pauseLayers = 0;
    // Counting the children catches a second menu, which a lookup by tag would hide by returning a
    // single match.
    for (sprig::Node* child : main->getChildren())
        if (child->getTag() == 101) {
            ++pauseLayers;
            EXPECT_EQ(child->getLocalZOrder(), 3);
        }
    EXPECT_EQ(pauseLayers, 1);
    EXPECT_TRUE(world->getIsPaused());
}

TEST_F(WorldLayer, TheSceneStacksItsThreeLayers) {
    GameMainLayer* main = global()->mainLayer;
    EXPECT_EQ(main->getObjectsLayer(), world);
    EXPECT_EQ(world->getLocalZOrder(), 1);
    ASSERT_NE(main->getBackgroundLayer(), nullptr);
    EXPECT_EQ(main->getBackgroundLayer()->getLocalZOrder(), 0);
    ASSERT_NE(main->getControlLayer(), nullptr);
    EXPECT_EQ(main->getChildByTag(103), main->getControlLayer());
    EXPECT_EQ(main->getControlLayer()->getLocalZOrder(), 2);
    // SetUp has music switched on and starts one scene, so the tune must have been started exactly
    // once.
    EXPECT_EQ(bop42test::platform().recordingAudio().count("playMusic", "game_bg.mp3"), 1);
}

TEST_F(WorldLayer, LeavingTheSceneStopsTheTiltAndTheLayerSaysGoodbye) {
    // The capture has to exist before the reset, because the line it looks for is logged while the
    // scene is being destroyed.
    bop42test::LogCapture log;
    sprig::Director::getInstance()->reset();
    EXPECT_FALSE(bop42test::platform().isAccelerometerOn());
    EXPECT_TRUE(log.contains("GameObjectsLayer::~GameObjectsLayer()"));
}
