// When a game scene ends, nothing that runs later (the title, the tutorial's own hero) may reach its
// layers through the game record.
#include <gtest/gtest.h>

#include "Game/Hero/JumpHero.h"
#include "WorldFixture.h"

namespace {

using worldtest::global;

class SceneEnd : public worldtest::WorldTest {};

TEST_F(SceneEnd, TheGameRecordForgetsTheLayersOfAnEndedScene) {
    startGame();
    step(3);
    ASSERT_NE(global()->objectsLayer, nullptr);
    ASSERT_NE(global()->mainLayer, nullptr);
    ASSERT_NE(global()->controlLayer, nullptr);
    sprig::Director::getInstance()->replaceScene(sprig::Scene::create());
    step(2);
    EXPECT_EQ(global()->objectsLayer, nullptr);
    EXPECT_EQ(global()->mainLayer, nullptr);
    EXPECT_EQ(global()->controlLayer, nullptr);
}

TEST_F(SceneEnd, AWingWornOutsideTheGameComesOffWithoutAWorld) {
    startGame();
    step(3);
    sprig::Scene* page = sprig::Scene::create();
    JumpHero* hero = JumpHero::createHero();
    ASSERT_NE(hero, nullptr);
    page->addChild(hero);
    sprig::Director::getInstance()->replaceScene(page);
    step(2);
    hero->eatWingItem();
    for (int i = 0; i < 60 * 9; ++i) {
        hero->update(1.0f / 60.0f);
        hero->place();
        step();
    }
    EXPECT_EQ(hero->getChildByTag(4), nullptr);  // the worn wing came off after its 8 s
}

}  // namespace
