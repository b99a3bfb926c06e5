// The hero inside a real game scene: the wing item's button and the worn items thrown off at the end.
#include "Game/Boards/NormalBoard.h"
#include "Game/Hero/EatItem.h"
#include "Game/Hero/HelicopterState.h"
#include "Game/Hero/HelpItem.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameControlLayer.h"
#include "WorldFixture.h"

namespace {

// Puts the hero in a started game and checks what its items do to the layers around it. The world
// is paused after one frame, so the hero ticks only when a test calls update, while step still
// advances actions and with them the timers of the worn items. The flight tests therefore tick
// once to put the item on, then step frames until it disappears and look for the thrown copy among
// the world's children.
class HeroInWorld : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = startGame();
        ASSERT_NE(world, nullptr);
        step(1);
        world->pauseGame();  // the test ticks the hero itself; actions still run
        hero = world->getHero();
        hero->setPosition(320, 600);
    }

    // Steps frames until `done` holds (at most `limit` frames); returns whether it did.
    template <class F>
    bool stepUntil(F done, int limit) {
        // The condition is tested before each frame and once more after the last, so one that
        // comes true on the final frame still counts. The stop is on the very frame of the change.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(1);
        }
        return done();
    }

    GameObjectsLayer* world = nullptr;
    JumpHero* hero = nullptr;
};

TEST_F(HeroInWorld, WingItemShowsTheWingButton) {
    GameControlLayer* hud = worldtest::global()->mainLayer->getControlLayer();
    ASSERT_NE(hud, nullptr);
    // The button must be absent first, or finding it after the collision would prove nothing about
    // the pickup.
    EXPECT_EQ(hud->getChildByTag(GameControlLayer::kWingMenuTag), nullptr);
    EatItem* item = EatItem::create(EatItemType::Wing);
    NormalBoard* board = NormalBoard::create(sprig::Vec2(320, 500));
    world->addChild(board);
    board->addEatItem(item);
    hero->setVelocity(sprig::Vec2(0, -3));
    hero->setPosition(320, item->getRect().getMaxY() + 40);  // the hero's bottom on the item's top
    board->collisionWithHero(hero);
    EXPECT_EQ(board->getEatItem(), nullptr);
    EXPECT_NE(hud->getChildByTag(GameControlLayer::kWingMenuTag), nullptr);
    EXPECT_EQ(hero->getState()->getStateName(), 0) << "the wing waits for its button";
}

TEST_F(HeroInWorld, WingIsThrownOffWhenTheFlightEnds) {
    hero->eatWingItem();
    // Eating the item changes the state, but the wing is put on by the hero's next tick, which the
    // paused world does not supply.
    hero->update(1.0f / 60);
    ASSERT_NE(hero->getChildByTag(JumpHero::kWingTag), nullptr);
    // Eight seconds of frames plus ten to spare. Stopping as soon as the wing is gone matters,
    // since the thrown one is still at the hero's position then.
    ASSERT_TRUE(stepUntil([&] { return hero->getChildByTag(JumpHero::kWingTag) == nullptr; }, 8 * 60 + 10));
    EXPECT_EQ(hero->getState()->getStateName(), 0);
    sprig::Node* thrown = world->getChildByTag(GameObjectsLayer::kThrownWingTag);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->getPosition(), hero->getPosition()) << "a wing leaves from the hero's centre";
    step(2);
    // The same node changes its tag once the throw is under way, so the lookup by kThrownWingTag
    // above has to come before these two frames.
    EXPECT_EQ(world->getChildByTag(GameObjectsLayer::kThrowingItemTag), thrown);
    EXPECT_EQ(static_cast<HelpItem*>(thrown)->getState(), HelpItemState::Removing);
}

TEST_F(HeroInWorld, DragonFlyIsThrownOffFromAboveTheHeadAfterSevenSeconds) {
    hero->changeState(new HelicopterState(hero));
    hero->update(1.0f / 60);
    ASSERT_NE(hero->getChildByTag(JumpHero::kDragonFlyTag), nullptr);
    ASSERT_TRUE(stepUntil([&] { return hero->getChildByTag(JumpHero::kDragonFlyTag) == nullptr; }, 7 * 60 + 10));
    sprig::Node* thrown = world->getChildByTag(GameObjectsLayer::kThrownDragonFlyTag);
    ASSERT_NE(thrown, nullptr);
    const float h = hero->getContentSize().height;
    // The hero's position is its centre, so half the height plus 5 is just above the head; a
    // height of 80 gives 45.
    EXPECT_FLOAT_EQ(thrown->getPositionY(), hero->getPositionY() + h * 0.5f + 5);
}

TEST_F(HeroInWorld, TheBallTimerRunsWhileTheWorldIsPaused) {
    hero->addDefenceBall();
    // Twelve seconds of frames with four to spare, and no hero tick among them: the timer alone
    // sets the fading flag, while the ball itself is still there.
    step(12 * 60 + 4);
    EXPECT_TRUE(hero->getBallFading());
    EXPECT_TRUE(hero->getIsHaveDefenceBall()) << "the fade itself waits for the world's ticks";
}

}  // namespace
