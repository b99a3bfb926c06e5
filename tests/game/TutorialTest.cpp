// The tutorial pages: each goal fires once, and only the last page's hand-over marks the tutorial as seen.
#include <algorithm>
#include <functional>
#include <string>

#include "Front/HelpLayer1.h"
#include "Front/HelpLayer2.h"
#include "Front/HelpLayer3.h"
#include "Game/Hero/HelicopterState.h"
#include "Game/Hero/HeroState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameUtils.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/Mouth.h"
#include "Game/Monsters/Monster.h"
#include "TitleFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

namespace {

using fronttest::FrontTest;

class TutorialTest : public FrontTest {
protected:
    std::string text(const char* key) { return qo::QoCCResourceString::shared()->getUserLocString(key); }
    // Holds the hero still at x; it keeps falling and bouncing on the floor.
    static void holdAt(JumpHero* hero, float x) {
        hero->setPosition(sprig::Vec2(x, hero->getPositionY()));
        hero->setVelocity(sprig::Vec2(0, hero->getVelocity().y));
    }
};

// Where tilt can only come from the keys, page one shows them beside the phone, each pressing in its half
// of the phone's rock; reaching an edge clears them with the phone.
TEST_F(TutorialTest, PageOneShowsTheArrowKeysOnlyWithoutAMotionSensor) {
    for (const bool sensor : {true, false}) {
        bop42test::platform().setMotionSensor(sensor);
        HelpLayer1* page = show(HelpLayer1::create());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getTiltPicture(), nullptr);
        if (sensor) {
            EXPECT_EQ(page->getLeftKey(), nullptr);
            EXPECT_EQ(page->getRightKey(), nullptr);
            continue;
        }
        sprig::Sprite* left = page->getLeftKey();
        sprig::Sprite* right = page->getRightKey();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_NE(left->describeContent().find("arrowKeyTip.png"), std::string::npos) << left->describeContent();
        const sprig::Vec2 phone = page->getTiltPicture()->getPosition();
        EXPECT_LT(left->getPositionX(), phone.x - 120);
        EXPECT_GT(right->getPositionX(), phone.x + 120);
        EXPECT_LT(left->getScaleX(), 0) << "the left key is the right one mirrored";
        step(15);  // the phone tilts left: the left key is down
        EXPECT_LT(left->getScaleY(), 0.9f);
        EXPECT_FLOAT_EQ(right->getScaleY(), 1.0f);
        step(30);  // the phone tilts right
        EXPECT_FLOAT_EQ(left->getScaleY(), 1.0f);
        EXPECT_LT(right->getScaleY(), 0.9f);
        holdAt(page->getHero(), 20);
        step(2);
        ASSERT_TRUE(page->getDone());
        EXPECT_EQ(page->getLeftKey(), nullptr);
        EXPECT_EQ(page->getRightKey(), nullptr);
    }
    bop42test::platform().setMotionSensor(true);
}

TEST_F(TutorialTest, PageOneIsDoneNearEitherEdgeOnce) {
    struct Case {
        float x;
        bool done;
    };
    for (const Case c : {Case{100, true}, Case{101, false}, Case{539, false}, Case{540, true}, Case{20, true}}) {
        HelpLayer1* page = show(HelpLayer1::create());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(sprig::Director::getInstance()->isAccelerometerEnabled());
        EXPECT_EQ(page->getLabel()->getString(), text("HowToPlay1"));
        holdAt(page->getHero(), c.x);
        step(2);
        EXPECT_EQ(page->getDone(), c.done) << c.x;
        EXPECT_EQ(page->getTiltPicture() == nullptr, c.done) << c.x;
        EXPECT_EQ(page->getLabel()->getString(), text(c.done ? "HowToPlay5" : "HowToPlay1")) << c.x;
        if (!c.done) continue;
        // Reaching the edge again changes nothing: one pending hand-over only.
        EXPECT_EQ(page->getNumberOfRunningActions(), 1u);
        holdAt(page->getHero(), 600);
        step(2);
        EXPECT_EQ(page->getNumberOfRunningActions(), 1u);
    }
}

TEST_F(TutorialTest, PageOneHandsOverToPageTwoAfterTwoSeconds) {
    HelpLayer1* page = show(HelpLayer1::create());
    page->retain();
    holdAt(page->getHero(), 50);
    step(2);
    step(115);
    EXPECT_EQ(runningLayer<HelpLayer1>(), page);
    step(40);
    EXPECT_NE(runningLayer<HelpLayer2>(), nullptr);
    EXPECT_TRUE(store().getBoolForKey("ShowTipKey", true));
    page->release();
}

TEST_F(TutorialTest, TiltSetsOnlyTheHerosSidewaysSpeed) {
    store().setFloatForKey("HeroXFactorKey", 30);
    HelpLayer3* page = show(HelpLayer3::create());
    page->getHero()->setVelocity(sprig::Vec2(0, 7));
    sprig::Acceleration reading;
    reading.x = -0.5;
    page->onAcceleration(&reading, nullptr);
    EXPECT_FLOAT_EQ(page->getHero()->getVelocity().x, -15);
    EXPECT_FLOAT_EQ(page->getHero()->getVelocity().y, 7);
}

TEST_F(TutorialTest, PageTwoThrowsOneMouthAtATimeAndCountsTheFirstHitOnly) {
    HelpLayer2* page = show(HelpLayer2::create());
    ASSERT_EQ(page->getMonsters().size(), 1u);
    Monster* monster = page->getMonsters().front();
    JumpHero* hero = page->getHero();
    audio().clear();

    // Aim straight at the monster.
    tap(monster->getPositionX(), monster->getPositionY());
    EXPECT_NE(page->getChildByTag(HelpLayer2::kMouthTag), nullptr);
    EXPECT_FALSE(hero->getIsHaveMouth());
    tap(10, 10);  // while the mouth is out
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 1);

    for (int i = 0; i < 30 && !page->getGoalReached(); ++i) step(1);
    ASSERT_TRUE(page->getGoalReached());
    EXPECT_EQ(page->getLabel()->getString(), text("HowToPlay5"));
    EXPECT_EQ(page->getNumberOfRunningActions(), 1u);

    // The mouth keeps touching the monster for some ticks; the page moves on only once.
    auto* mouth = static_cast<Mouth*>(page->getChildByTag(HelpLayer2::kMouthTag));
    if (mouth) {
        mouth->setPosition(monster->getPosition());
        step(1);
    }
    EXPECT_EQ(page->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(page->getMonsters().size(), 1u);  // a dead monster stays in the queue

    // The mouth comes home and the hero has it again.
    for (int i = 0; i < 100 && page->getChildByTag(HelpLayer2::kMouthTag); ++i) step(1);
    EXPECT_EQ(page->getChildByTag(HelpLayer2::kMouthTag), nullptr);
    EXPECT_TRUE(hero->getIsHaveMouth());
    EXPECT_FALSE(page->getIsMouthMovingBack());
    step(160);
    EXPECT_NE(runningLayer<HelpLayer3>(), nullptr);
}

// Page two's monster is a target, never a danger: a hero bouncing right under it for ten seconds neither
// touches it nor lands on its board. One killed some other way (stomped) flies off and a new one stands on
// the board, which the mouth can still hit to finish the page.
TEST_F(TutorialTest, PageTwosMonsterIsOutOfReachAndOneKilledOtherwiseComesBack) {
    HelpLayer2* page = show(HelpLayer2::create());
    ASSERT_EQ(page->getMonsters().size(), 1u);
    Monster* first = page->getMonsters().front();
    JumpHero* hero = page->getHero();
    float highestTop = 0;
    for (int tick = 0; tick < 600; ++tick) {
        holdAt(hero, first->getPositionX());
        step(1);
        ASSERT_FALSE(hero->getJustDrop()) << "killed under the monster at tick " << tick;
        highestTop = std::max(highestTop, hero->getPositionY() + hero->getHeight() * 0.5f);
    }
    EXPECT_FALSE(first->getIsDie());
    const float monsterFeet = first->getPositionY() - first->getHeight() * 0.5f;
    EXPECT_LT(highestTop, monsterFeet) << "the hero's head reaches the monster";
    EXPECT_GT(highestTop, monsterFeet - 40) << "the monster stands well above the bounce";

    // Stomped: the hero comes down on it from above.
    hero->setPosition(sprig::Vec2(first->getPositionX(), first->getPositionY() + first->getHeight()));
    hero->setVelocity(sprig::Vec2(0, -5));
    first->retain();
    step(1);
    EXPECT_TRUE(first->getIsDie());
    EXPECT_FALSE(page->getGoalReached());
    step(130);  // it flies off for two seconds, then is gone; the hero bounces on its board
    EXPECT_EQ(page->getMonsters().front(), first) << "a new one under the hero's feet";
    hero->comeBackAt(sprig::Vec2(GameUtils::getVisibleWidth() / 2, GameUtils::getVisibleHeight() / 2));
    step(1);
    ASSERT_EQ(page->getMonsters().size(), 1u);
    Monster* second = page->getMonsters().front();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    EXPECT_FALSE(second->getIsDie());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getParent(), page);
    EXPECT_NEAR(second->getPositionY() - second->getHeight() * 0.5f, monsterFeet, 1) << "on the board";

    tap(second->getPositionX(), second->getPositionY());
    for (int i = 0; i < 30 && !page->getGoalReached(); ++i) step(1);
    EXPECT_TRUE(page->getGoalReached());
}

TEST_F(TutorialTest, AMissDoesNotCountAndTheMouthComesBack) {
    HelpLayer2* page = show(HelpLayer2::create());
    tap(0, page->getHero()->getPositionY());  // away from the monster
    for (int i = 0; i < 100 && page->getChildByTag(HelpLayer2::kMouthTag); ++i) step(1);
    EXPECT_EQ(page->getChildByTag(HelpLayer2::kMouthTag), nullptr);
    EXPECT_FALSE(page->getGoalReached());
    EXPECT_EQ(page->getLabel()->getString(), text("HowToPlay2"));
    audio().clear();
    tap(0, page->getHero()->getPositionY());
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 1);
}

TEST_F(TutorialTest, TheWingPressIsRefusedWhileTheHeroCannotFly) {
    struct Case {
        const char* hero;
        bool accepted;
    };
    for (const Case c : {Case{"dropping", false}, Case{"on a dragonfly", false}, Case{"normal", true}}) {
        HelpLayer3* page = show(HelpLayer3::create());
        JumpHero* hero = page->getHero();
        if (std::string(c.hero) == "dropping") hero->setJustDrop(true);
        if (std::string(c.hero) == "on a dragonfly") hero->changeState(new HelicopterState(hero));
        page->wingCallback(nullptr);
        EXPECT_EQ(page->getChildByTag(HelpLayer3::kWingButtonTag) == nullptr, c.accepted) << c.hero;
        EXPECT_EQ(page->getArrow() == nullptr, c.accepted) << c.hero;
        EXPECT_EQ(page->getLabel()->getString(), text(c.accepted ? "HowToPlay4" : "HowToPlay3")) << c.hero;
        EXPECT_EQ(hero->getState()->getStateName() == HeroState::kFly, c.accepted) << c.hero;
    }
}

TEST_F(TutorialTest, OnlyPageThreesHandOverMarksTheTutorialSeen) {
    store().deleteValueForKey("ShowTipKey");
    HelpLayer3* page = show(HelpLayer3::create());
    page->retain();
    const sprig::Vec2 button = page->getWingMenu()->getPosition();
    tap(button.x, button.y);
    EXPECT_EQ(page->getChildByTag(HelpLayer3::kWingButtonTag), nullptr);
    step(170);  // not yet 3 s after the press
    EXPECT_TRUE(store().getBoolForKey("ShowTipKey", true));
    audio().clear();
    step(20);
    EXPECT_FALSE(store().getBoolForKey("ShowTipKey", true));
    EXPECT_EQ(audio().count("playEffect", "start_game.wav"), 1);
    step(40);
    EXPECT_NE(runningLayer<GameMainLayer>(), nullptr);
    page->release();
}

// No page can be finished without its hero. One that is killed falls through everything and, like one
// that drops off the page alive, comes back alive, upright and in its normal state at the centre.
TEST_F(TutorialTest, AHeroKilledOrFallenOffAnyPageComesBackAliveAtTheCentre) {
    const struct {
        const char* page;
        std::function<sprig::Layer*()> open;
        std::function<JumpHero*(sprig::Layer*)> hero;
    } pages[] = {
        {"page one", [this] { return show(HelpLayer1::create()); },
         [](sprig::Layer* l) { return static_cast<HelpLayer1*>(l)->getHero(); }},
        {"page two", [this] { return show(HelpLayer2::create()); },
         [](sprig::Layer* l) { return static_cast<HelpLayer2*>(l)->getHero(); }},
        {"page three", [this] { return show(HelpLayer3::create()); },
         [](sprig::Layer* l) { return static_cast<HelpLayer3*>(l)->getHero(); }},
    };
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    for (const auto& p : pages) {
        for (const bool killed : {true, false}) {
            SCOPED_TRACE(std::string(p.page) + (killed ? ", killed" : ", fallen"));
            sprig::Layer* page = p.open();
            ASSERT_NE(page, nullptr);
            JumpHero* hero = p.hero(page);
            ASSERT_NE(hero, nullptr);
            if (killed) {
                hero->dieBecauseMonster();
            } else {
                hero->setPosition(sprig::Vec2(w / 2, h / 4 - 60));  // under the floor, still alive
            }
            bool fellOff = false;
            for (int tick = 0; tick < 300 && !fellOff; ++tick) {
                const float before = hero->getPositionY();
                step(1);
                fellOff = hero->getPositionY() > before + 100;
            }
            ASSERT_TRUE(fellOff) << "the hero never came back";
            EXPECT_FALSE(hero->getJustDrop());
            EXPECT_FLOAT_EQ(hero->getScaleY(), 1);
            EXPECT_EQ(hero->getState()->getStateName(), HeroState::kNormal);
            EXPECT_NEAR(hero->getPositionX(), w / 2, 1);
            EXPECT_NEAR(hero->getPositionY(), h / 2, 1);
            // Alive: it lands on the floor and bounces again.
            float lowest = hero->getPositionY();
            for (int tick = 0; tick < 120; ++tick) {
                step(1);
                lowest = std::min(lowest, hero->getPositionY());
            }
            EXPECT_GT(lowest, h / 4);
            EXPECT_GT(hero->getPositionY(), lowest);
        }
    }
}

}  // namespace
