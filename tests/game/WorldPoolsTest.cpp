// The game record's pools: filled once, handed out cyclically, carried from run to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Game/Boards/JumpBoard.h"
#include "Game/Hero/EatItem.h"
#include "Game/Hero/JumpHero.h"
#include "WorldFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"

using worldtest::global;

namespace {

class WorldPools : public worldtest::WorldTest {};

struct PoolCase {
    const char* name;
    JumpBoardType type;
    std::function<JumpBoard*()> takeOne;
    std::function<std::size_t()> size;
};

std::vector<PoolCase> poolCases() {
    GameGlobal* g = global();
    return {
        {"normal", JumpBoardType::Normal, [g] { return g->getOneNormalBoard(); }, [g] { return g->normalBoardPool.size(); }},
        {"cloud", JumpBoardType::Cloud, [g] { return g->getOneCloudBoard(); }, [g] { return g->cloudBoardPool.size(); }},
        {"move", JumpBoardType::Move, [g] { return g->getOneMoveBoard(); }, [g] { return g->moveBoardPool.size(); }},
        {"move-little", JumpBoardType::MoveLittle, [g] { return g->getOneMoveLittleBoard(); },
         [g] { return g->moveLittleBoardPool.size(); }},
        {"spring", JumpBoardType::Spring, [g] { return g->getOneSpringBoard(); }, [g] { return g->springBoardPool.size(); }},
    };
}

}  // namespace

TEST_F(WorldPools, EveryKindHoldsTwentyBoardsOfItsTypeAndASecondFillAddsNothing) {
    global()->createPools();
    const int cursorBefore = global()->normalBoardCursor;
    global()->createPools();
    EXPECT_EQ(global()->normalBoardCursor, cursorBefore);
    for (const PoolCase& c : poolCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.size(), 20u);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(c.takeOne()->getType(), c.type);
    }
    EXPECT_EQ(global()->bgPool.size(), 3u);
}

TEST_F(WorldPools, HandOutIsCyclicAndCarriesOverFromOneRunToTheNext) {
    worldtest::WorldTest::startGame();
    step(30);
    // A second run continues each pool's cycle where the first left it.
    std::vector<JumpBoard*> cycle;
    for (int i = 0; i < 20; ++i) cycle.push_back(global()->getOneCloudBoard());
    startGame();
    step(2);
    EXPECT_EQ(global()->cloudBoardPool.size(), 20u);
    for (const PoolCase& c : poolCases()) {
        SCOPED_TRACE(c.name);
        JumpBoard* first = c.takeOne();
        for (int i = 1; i < 20; ++i) EXPECT_NE(c.takeOne(), first);
        EXPECT_EQ(c.takeOne(), first) << "the 21st hand-out is the first again";
    }
    std::vector<JumpBoard*> again;
    for (int i = 0; i < 20; ++i) again.push_back(global()->getOneCloudBoard());
    // The order of a full cycle never changes, only where it starts.
    std::size_t offset = 0;
    while (offset < 20 && again[offset] != cycle[0]) ++offset;
    ASSERT_LT(offset, 20u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(again[(offset + i) % 20], cycle[i]);
}

TEST_F(WorldPools, TypedHandOutResetsEveryTimeButThePlainOneDoesNot) {
    global()->createPools();
    // A cloud that broke is hidden; only the typed hand-out brings it back.
    for (JumpBoard* board : global()->cloudBoardPool) board->setVisible(false);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(global()->getOneCloudBoard()->isVisible());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20; ++i) {
            JumpBoard* board = global()->getOneCloudBoard();
            board->setVisible(false);
            global()->cloudBoardCursor = (global()->cloudBoardCursor + 19) % 20;
            EXPECT_EQ(global()->getBoardByTypeFromPool(JumpBoardType::Cloud), board);
            EXPECT_TRUE(board->isVisible());
        }
    }
}

TEST_F(WorldPools, AnUnknownKindIsReportedAndGivesNoBoard) {
    global()->createPools();
    bop42test::LogCapture log;
    const int before = sprig::assertionCount();
    EXPECT_EQ(global()->getBoardByTypeFromPool(static_cast<JumpBoardType>(7)), nullptr);
    EXPECT_EQ(sprig::assertionCount(), before + 1);
    EXPECT_TRUE(log.contains("invalidate type"));
}

TEST_F(WorldPools, BackgroundPicturesComeInFileOrder) {
    global()->createPools();
    global()->bgCursor = 0;
    const char* expected[] = {"bg0.png", "bg1.png", "bg2.png", "bg0.png"};
    for (const char* name : expected) {
        sprig::Sprite* bg = global()->getOneBg();
        ASSERT_NE(bg, nullptr);
        EXPECT_NE(bg->describeContent().find(name), std::string::npos) << bg->describeContent();
    }
}

TEST_F(WorldPools, ResetClearsTheScoreAndGravityStaysPut) {
    TotalScore = 1234;
    global()->reset();
    EXPECT_EQ(TotalScore, 0);
    EXPECT_FLOAT_EQ(global()->getWorldVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(global()->getWorldVelocity().y, -0.8f);
}

// Boards come back from their pools run after run. A climb in which the hero eats nothing must show
// only the items this run's generator placed (one per item window), never one a board kept from an
// earlier hand-out, and the next run must not start on a board that still carries one.
TEST_F(WorldPools, AClimbThatEatsNothingShowsOnlyThisRunsItemsAndTheNextRunStartsBare) {
    auto bubbles = [](GameObjectsLayer* world, int& boardsWithItems) {
        boardsWithItems = 0;
        for (JumpBoard* board : world->getBoards()) {
            int items = 0;
            for (const sprig::Node* child : board->getChildren()) items += dynamic_cast<const EatItem*>(child) != nullptr;
            EXPECT_LE(items, 1) << "a board shows two bubbles";
            if (items) {
                EXPECT_NE(board->getEatItem(), nullptr) << "a bubble its board does not point at";
                ++boardsWithItems;
            }
        }
    };

    GameObjectsLayer* world = startGame();
    JumpHero* hero = world->getHero();
    hero->setJustDrop(true);  // passes through boards and items alike: nothing is eaten
    int most = 0;
    for (float y = 480; y < 60 * 960.0f; y += 40) {
        // The hero rises straight up in the middle of the screen; the world follows it.
        hero->setPosition(320, y);
        world->setMinPositionY(480 - y);
        world->setPositionY(480 - y);
        world->createAndRemoveObjects(0);
        int withItems = 0;
        bubbles(world, withItems);
        most = std::max(most, withItems);
    }
    // Items come six floors apart, farther than the world reaches.
    EXPECT_LE(most, 1);
    EXPECT_EQ(most, 1) << "the climb passed item floors";

    // Whatever the last run left on the board the next one starts from is gone with the reuse.
    const int next = global()->normalBoardCursor;
    global()->normalBoardPool.at(next)->addEatItem(EatItem::create(EatItemType::Wing));
    world = startGame();
    int withItems = 0;
    bubbles(world, withItems);
    EXPECT_EQ(withItems, 0) << "a run starts with no item in sight";
    EXPECT_EQ(world->getBoards().front(), global()->normalBoardPool.at(next));
}
