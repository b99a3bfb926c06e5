// The landing test of every board: exact integer boundaries, the item test that runs first, a lost hero.
#include "Game/Boards/CloudBoard.h"
#include "Game/Boards/MoveBoard.h"
#include "Game/Boards/MoveLittleBoard.h"
#include "Game/Boards/NormalBoard.h"
#include "Game/Boards/SpringBoard.h"
#include "Game/Hero/EatItem.h"
#include "Game/Hero/JumpHero.h"
#include "HeroTestSupport.h"

namespace {

class BoardLandingTest : public actorstest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // Without gravity a tick keeps the vertical velocity as given, which makes the crossing exact.
        Singleton<GameGlobal>::instance()->setWorldVelocity(sprig::Vec2(0, 0));
        board = NormalBoard::create(sprig::Vec2(200, 300));
        hero = JumpHero::createHero();
        scene->addChild(board);
        scene->addChild(hero);
    }

    // Hero centre at (x, y), moving vy in this tick; `vyAtTest` is what the board sees.
    void tick(float x, float y, float vy, float vyAtTest) {
        hero->setPosition(x, y);
        hero->setVelocity(sprig::Vec2(0, vy));
        hero->update(1.0f / 60);
        hero->setVelocity(sprig::Vec2(0, vyAtTest));
    }

    NormalBoard* board = nullptr;
    JumpHero* hero = nullptr;
};

TEST_F(BoardLandingTest, Extents) {
    EXPECT_EQ(board->getWidth(), 116);
    EXPECT_EQ(board->getHeight(), 30);
    EXPECT_EQ(board->left(), 142);
    EXPECT_EQ(board->right(), 258);
    EXPECT_EQ(board->top(), 330);
    EXPECT_EQ(board->getAnchorPoint(), sprig::Vec2(0.5f, 0.0f));
    EXPECT_EQ(board->getType(), JumpBoardType::Normal);
}

TEST_F(BoardLandingTest, BoundsKeepTheWholeBoardOnScreen) {
    board->setWidth(117);
    EXPECT_EQ(board->getMinBoardPositionX(), 58);
    EXPECT_EQ(board->getMaxBoardPositionX(), 582);
}

TEST_F(BoardLandingTest, IntegerBoundaries) {
    // The hero is 61 x 80: its bottom is y - 40 and its predicted span x - 30 .. x + 30.
    struct Case {
        const char* what;
        float x, y, vy, vyAtTest;
        bool lands;
    };
    const Case cases[] = {
        {"bottom 331, next 330", 200, 371, -1, -1, true},
        {"bottom 330 is level with the top", 200, 370, -1, -1, false},
        {"next bottom 331 has not reached it", 200, 372, -1, -1, false},
        {"fast fall crosses in one tick", 200, 400, -60, -60, true},
        {"span from 258 touches the right edge", 288, 371, -1, -1, true},
        {"span from 259 misses it", 289, 371, -1, -1, false},
        {"span to 142 touches the left edge", 112, 371, -1, -1, true},
        {"span to 141 misses it", 111, 371, -1, -1, false},
        {"rising at 0.1 never lands", 200, 371, -1, 0.1f, false},
        {"velocity exactly 0 can land", 200, 371, -1, 0, true},
    };
    for (const Case& c : cases) {
        tick(c.x, c.y, c.vy, c.vyAtTest);
        EXPECT_EQ(board->checkCollision(hero), c.lands) << c.what;
    }
}

TEST_F(BoardLandingTest, PlainBoardAnswersWithSoundAndJump) {
    tick(200, 371, -1, -1);
    hero->setVelocity(sprig::Vec2(7, -1));
    board->collisionWithHero(hero);
    EXPECT_EQ(hero->getVelocity(), sprig::Vec2(7, 25));
    expectPlayed("normalBoard.wav", 1);

    tick(200, 370, -1, -1);
    hero->setVelocity(sprig::Vec2(7, -1));
    board->collisionWithHero(hero);
    EXPECT_EQ(hero->getVelocity(), sprig::Vec2(7, -1));
}

TEST_F(BoardLandingTest, ItemIsTestedEvenWhenTheLandingFails) {
    board->addEatItem(EatItem::create(EatItemType::DefenceBall));
    EatItem* item = board->getEatItem();
    ASSERT_NE(item, nullptr);
    // Centred on the board, its lower edge 10 above the top: (58, 30 + 25 + 10).
    EXPECT_EQ(item->getPosition(), sprig::Vec2(58, 65));
    EXPECT_EQ(item->getRect(), sprig::Rect(175, 340, 50, 50));

    // Rising through it: nothing.
    tick(200, 420, 5, 5);
    EXPECT_FALSE(board->checkCollision(hero));
    EXPECT_EQ(board->getEatItem(), item);

    // Falling into it far above the board: eaten, no landing.
    tick(200, 420, -1, -1);
    EXPECT_FALSE(board->checkCollision(hero));
    EXPECT_EQ(board->getEatItem(), nullptr);
    EXPECT_EQ(board->getChildrenCount(), 0u);
    EXPECT_TRUE(hero->getIsHaveDefenceBall());
}

TEST_F(BoardLandingTest, LostHeroIsIgnoredByBoardAndItem) {
    board->addEatItem(EatItem::create(EatItemType::DefenceBall));
    hero->setJustDrop(true);
    tick(200, 371, -1, -1);
    hero->setVelocity(sprig::Vec2(0, -1));
    board->collisionWithHero(hero);
    EXPECT_EQ(hero->getVelocity(), sprig::Vec2(0, -1));
    EXPECT_NE(board->getEatItem(), nullptr);
    EXPECT_FALSE(hero->getIsHaveDefenceBall());
}

TEST_F(BoardLandingTest, SpringAndMoveLittleTopsIgnoreTheirPictures) {
    // The test frames are 44 and 35 high.
    SpringBoard* spring = SpringBoard::create(sprig::Vec2(200, 300));
    MoveLittleBoard* little = MoveLittleBoard::create(sprig::Vec2(200, 300));
    EXPECT_EQ(spring->top(), 340);
    EXPECT_EQ(little->top(), 331);
    tick(200, 381, -1, -1);  // bottom 341, next 340
    EXPECT_TRUE(spring->checkCollision(hero));
    EXPECT_FALSE(little->checkCollision(hero));
    tick(200, 372, -1, -1);  // bottom 332, next 331
    EXPECT_TRUE(little->checkCollision(hero));
}

// Every kind comes back from its pool as it was made: shown and carrying nothing. A board carries one
// item at most: a second one dealt onto it takes the first one's place.
TEST_F(BoardLandingTest, ReuseDropsAnUneatenItemAndABoardCarriesOneItem) {
    const struct {
        const char* kind;
        JumpBoard* board;
    } cases[] = {
        {"plain", NormalBoard::create(sprig::Vec2(200, 300))},
        {"cloud", CloudBoard::create(sprig::Vec2(200, 300))},
        {"move", MoveBoard::create(sprig::Vec2(200, 300))},
        {"move-little", MoveLittleBoard::create(sprig::Vec2(200, 300))},
        {"spring", SpringBoard::create(sprig::Vec2(200, 300))},
    };
    auto itemsOn = [](const JumpBoard* b) {
        int n = 0;
        for (const sprig::Node* child : b->getChildren()) n += dynamic_cast<const EatItem*>(child) != nullptr;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        scene->addChild(c.board);
        EatItem* first = EatItem::create(EatItemType::Wing);
        c.board->addEatItem(first);
        EatItem* second = EatItem::create(EatItemType::DragonFly);
        c.board->addEatItem(second);
        EXPECT_EQ(c.board->getEatItem(), second);
        EXPECT_EQ(first->getParent(), nullptr);
        EXPECT_EQ(itemsOn(c.board), 1);

        c.board->setVisible(false);
        c.board->reuseInit();
        EXPECT_EQ(c.board->getEatItem(), nullptr);
        EXPECT_EQ(itemsOn(c.board), 0);
        EXPECT_TRUE(c.board->isVisible());
    }
}

}  // namespace
