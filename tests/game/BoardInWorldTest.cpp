// Boards inside a real game scene: one landing on a move-little board twitches them all.
#include "Game/Boards/MoveLittleBoard.h"
#include "Game/Hero/JumpHero.h"
#include "WorldFixture.h"

namespace {

class BoardInWorld : public worldtest::WorldTest {};

TEST_F(BoardInWorld, LandingOnOneMoveLittleBoardTwitchesEveryOne) {
    _level2.assign(15, static_cast<int>(JumpBoardType::MoveLittle));
    GameObjectsLayer* world = startGame();
    ASSERT_NE(world, nullptr);
    step(1);
    world->pauseGame();
    world->setMinPositionY(-3 * 960.0f);  // floor 3: the middle floors' deck
    const std::size_t before = world->getBoards().size();
    world->generateSomeBoards(320, 1000, 5);
    ASSERT_EQ(world->getBoards().size(), before + 5);

    std::vector<MoveLittleBoard*> little;
    for (std::size_t i = before; i < world->getBoards().size(); ++i) {
        ASSERT_EQ(world->getBoards()[i]->getType(), JumpBoardType::MoveLittle);
        little.push_back(static_cast<MoveLittleBoard*>(world->getBoards()[i]));
        EXPECT_TRUE(little.back()->isStopped());
    }
    MoveLittleBoard* landed = little[2];
    JumpHero* hero = world->getHero();
    hero->setPosition(landed->getPositionX(), static_cast<float>(landed->top()) + hero->getHeight() / 2 + 1);
    hero->setVelocity(sprig::Vec2(0, -0.2f));
    hero->update(1.0f / 60);
    landed->collisionWithHero(hero);
    ASSERT_FLOAT_EQ(hero->getVelocity().y, 25);
    for (MoveLittleBoard* board : little) EXPECT_FALSE(board->isStopped());

    // Each slides in its own direction, 3 per tick, and all rest again after 0.7 s.
    for (MoveLittleBoard* board : little) {
        const float x = board->getPositionX();
        board->update(1.0f / 60, hero);
        EXPECT_FLOAT_EQ(std::abs(board->getPositionX() - x), 3.0f);
    }
    step(45);
    for (MoveLittleBoard* board : little) EXPECT_TRUE(board->isStopped());
}

}  // namespace
