// Help items thrown off the hero: where they appear, their tags, the curve and the turn, the release.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Hero/HelpItem.h"
#include "Game/Hero/JumpHero.h"
#include "WorldFixture.h"

namespace {

// Throws help items off a standing hero and follows them frame by frame. SetUp starts a game,
// pauses the world and puts the hero at a known point; the tests then throw an item and let step
// run its actions. An item is looked up by tag right after the throw and followed by pointer from
// then on.
class WorldHelpItems : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = startGame();
        ASSERT_NE(world, nullptr);
        step(1);
        world->pauseGame();  // the hero stands still; the throw is driven by actions
        world->getHero()->setPosition(300, 700);
    }
    // Finds an item only until the step after the throw, because that step changes its tag to
    // kThrowingItemTag. Tests therefore keep the pointer they got before stepping.
    HelpItem* thrown(int tag) { return dynamic_cast<HelpItem*>(world->getChildByTag(tag)); }

    GameObjectsLayer* world = nullptr;
};

}  // namespace

TEST_F(WorldHelpItems, AWingAppearsOnTheHeroAndADragonFlyJustAboveItsHead) {
    const float h = world->getHero()->getContentSize().height;
    world->addWingAndRemoveIt();
    world->addDragonFlyAndRemoveIt();
    HelpItem* wing = thrown(GameObjectsLayer::kThrownWingTag);
    HelpItem* dragonFly = thrown(GameObjectsLayer::kThrownDragonFlyTag);
    ASSERT_NE(wing, nullptr);
    ASSERT_NE(dragonFly, nullptr);
    EXPECT_EQ(wing->getPosition(), sprig::Vec2(300, 700));
    EXPECT_EQ(dragonFly->getPosition(), sprig::Vec2(300, 700 + h * 0.5f + 5));
    EXPECT_EQ(wing->getLocalZOrder(), 1);
    EXPECT_EQ(wing->getState(), HelpItemState::Normal);

    step(1);
    EXPECT_EQ(thrown(GameObjectsLayer::kThrownWingTag), nullptr);
    EXPECT_EQ(thrown(GameObjectsLayer::kThrownDragonFlyTag), nullptr);
    EXPECT_EQ(wing->getTag(), GameObjectsLayer::kThrowingItemTag);
    EXPECT_EQ(dragonFly->getTag(), GameObjectsLayer::kThrowingItemTag);
    EXPECT_EQ(wing->getState(), HelpItemState::Removing);
}

TEST_F(WorldHelpItems, TheThrowFallsAwayLeftOnACurveTurningUpsideDownAndIsReleased) {
    world->addWingAndRemoveIt();
    HelpItem* wing = thrown(GameObjectsLayer::kThrownWingTag);
    ASSERT_NE(wing, nullptr);
    // The extra reference keeps the item readable after its parent lets go of it; the release at
    // the end pairs with it.
    wing->retain();
    step(1);
    const sprig::Vec2 start = wing->getPosition();
    bool sawHalfWay = false;
    // The limit of 200 frames ends the loop even if the item is never released, and the parent
    // check below then fails.
    for (int frame = 0; frame < 200 && wing->getParent() != nullptr; ++frame) {
        step(1);
        if (wing->getParent() == nullptr) break;
        const float dx = wing->getPositionX() - start.x;
        const float dy = wing->getPositionY() - start.y;
        // Progress is read back from the sideways travel, 400 to the left being the whole throw.
        // At dx -200, t is 0.5, so the item is 0.02 * 40000 = 800 lower and turned by -90 degrees.
        const float t = -dx / 400;
        EXPECT_NEAR(dy, -0.02f * dx * dx, 0.05f) << "frame " << frame;
        EXPECT_NEAR(wing->getRotation(), -180 * t, 0.01f) << "frame " << frame;
        if (std::fabs(dx + 200) < 1e-3f) {
            sawHalfWay = true;
            EXPECT_NEAR(dy, -800, 1e-2f);
            EXPECT_NEAR(wing->getRotation(), -90, 1e-3f);
        }
    }
    EXPECT_TRUE(sawHalfWay);
    EXPECT_EQ(wing->getParent(), nullptr) << "released after three seconds";
    EXPECT_NEAR(wing->getRotation(), -180, 1e-3f);
    wing->release();
}
