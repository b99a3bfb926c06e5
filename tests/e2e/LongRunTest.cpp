// The real program replaying a long recorded run (scripts/long_run.txt, written by tools/autopilot.py):
// from the title through the tutorial up past floor 40, with the mouth, a stomp, the dragonfly, the
// defence ball, a spring and the wing on the way, until a monster touched from below ends the run.
// Every look is a fresh run from frame 0 that stops at the frame in question and dumps the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DumpLook.h"
#include "ProgramRun.h"
#include "support/JsonReader.h"

namespace {

using bop42test::JsonReader;
using bop42test::JsonValue;
using e2e::childWithTag;
using e2e::findType;
using e2e::num;

// The frame the run was recorded with: one floor is one visible height of climb.
constexpr double kVisibleHeight = 960;
constexpr int kMouthTag = 103;
constexpr int kDefenceBallTag = 1;
constexpr int kDragonFlyTag = 3;
constexpr int kWingTag = 4;
constexpr int kWingButtonTag = 10014;
constexpr int kLastFrame = 4968;  // the settlement screen has been up for a while

// What one dump says about the world.
struct Look {
    JsonValue dump;
    const JsonValue* world = nullptr;
    const JsonValue* hero = nullptr;
    const JsonValue* hud = nullptr;
    std::vector<const JsonValue*> monsters;

    explicit Look(JsonValue d) : dump(std::move(d)) {
        world = findType(dump.at("tree"), "GameObjectsLayer");
        hud = findType(dump.at("tree"), "GameControlLayer");
        if (!world) return;
        for (const JsonValue& child : world->at("children").array) {
            const std::string& type = child.at("type").string;
            if (type == "JumpHero") hero = &child;
            if (type == "Crab" || type == "Bird") monsters.push_back(&child);
        }
    }
    bool wears(int tag) const { return hero && childWithTag(*hero, tag) != nullptr; }
    bool unprotected() const { return !wears(kDefenceBallTag) && !wears(kDragonFlyTag) && !wears(kWingTag); }
    std::string heroFrame() const { return hero ? hero->at("content").string : ""; }
    // A monster that has been hit spins until it hides; a live one never turns.
    static bool alive(const JsonValue& m) { return m.at("visible").boolean && num(m, "rotation") == 0; }
    const JsonValue* liveMonster() const {
        for (const JsonValue* m : monsters) {
            if (alive(*m)) return m;
        }
        return nullptr;
    }
    const JsonValue* dyingMonster() const {
        for (const JsonValue* m : monsters) {
            if (!alive(*m)) return m;
        }
        return nullptr;
    }
};

class LongRun : public e2e::ProgramTest {
protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(e2e::longRunScript())) << e2e::longRunScript();
    }

    // The recorded run up to `frames`, from a data folder of its own (so the tutorial shows first).
    Look runTo(int frames) {
        const std::string tag = std::to_string(frames);
        const std::filesystem::path data = dir_ / ("data" + tag);
        const std::filesystem::path dump = dir_ / ("d" + tag + ".json");
        const e2e::Outcome o = runLongRun(data, frames, dump);
        EXPECT_EQ(o.status, 0) << o.err;
        Look look(JsonReader::parse(read(dump)));
        EXPECT_EQ(num(look.dump, "frames"), frames);
        return look;
    }
    struct Moment {
        int frame;
        const char* what;
        std::function<void(const Look&)> check;
    };
    void expectMoments(const std::vector<Moment>& moments) {
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string("frame ") + std::to_string(m.frame) + ": " + m.what);
            const Look look = runTo(m.frame);
            ASSERT_NE(look.hero, nullptr) << "not in the game";
            m.check(look);
        }
    }
};

TEST_F(LongRun, MonstersFromFloorTenAreEatenStompedAndDeadlyFromBelow) {
    expectMoments({
        {1746, "a bird waits above floor ten, over the hero",
         [](const Look& l) {
             const JsonValue* bird = l.liveMonster();
             ASSERT_NE(bird, nullptr);
             EXPECT_EQ(bird->at("type").string, "Bird");
             EXPECT_GE(num(*bird, "y"), 10 * kVisibleHeight);
             EXPECT_GT(num(*bird, "y"), num(*l.hero, "y"));
             EXPECT_LE(-num(*l.world, "y"), num(*bird, "y"));  // on the screen, not yet passed
             EXPECT_EQ(childWithTag(*l.world, kMouthTag), nullptr);
             EXPECT_EQ(l.heroFrame(), "heroJumpWithMouth.png");
         }},
        {1752, "the tap has thrown the mouth towards it",
         [](const Look& l) {
             const JsonValue* mouth = childWithTag(*l.world, kMouthTag);
             ASSERT_NE(mouth, nullptr);
             EXPECT_GT(num(*mouth, "y"), num(*l.hero, "y") + 100);
             EXPECT_EQ(l.heroFrame(), "heroJump.png");  // the hero's own mouth is away
             EXPECT_NE(l.liveMonster(), nullptr);
         }},
        {1762, "the bird the mouth reached spins away",
         [](const Look& l) {
             ASSERT_NE(childWithTag(*l.world, kMouthTag), nullptr);
             EXPECT_EQ(l.liveMonster(), nullptr);
             const JsonValue* bird = l.dyingMonster();
             ASSERT_NE(bird, nullptr);
             EXPECT_NE(std::fmod(num(*bird, "rotation"), 360.0), 0.0);
             EXPECT_GT(num(*bird, "y"), num(*l.hero, "y"));  // above the hero: eaten, not left behind
         }},
        {3134, "past floor twenty a crab, and the hero above it with nothing to guard it",
         [](const Look& l) {
             const JsonValue* crab = l.liveMonster();
             ASSERT_NE(crab, nullptr);
             EXPECT_EQ(crab->at("type").string, "Crab");
             EXPECT_GE(num(*crab, "y"), 20 * kVisibleHeight);
             EXPECT_GT(num(*l.hero, "y"), num(*crab, "y") + 10);
             EXPECT_TRUE(l.unprotected());
         }},
        {3140, "falling on it kills it, no mouth out",
         [](const Look& l) {
             EXPECT_EQ(childWithTag(*l.world, kMouthTag), nullptr);
             EXPECT_EQ(l.heroFrame(), "heroDropWithMouth.png");
             EXPECT_TRUE(l.unprotected());
             EXPECT_EQ(l.liveMonster(), nullptr);
             ASSERT_NE(l.dyingMonster(), nullptr);
             EXPECT_EQ(num(*l.hero, "scaleY"), 1);
         }},
        {4600, "a bird met from below turns the hero upside down",
         [](const Look& l) {
             EXPECT_EQ(num(*l.hero, "scaleY"), -1);
             EXPECT_TRUE(l.unprotected());
             const JsonValue* bird = l.liveMonster();
             ASSERT_NE(bird, nullptr);
             EXPECT_LT(std::hypot(num(*bird, "x") - num(*l.hero, "x"), num(*bird, "y") - num(*l.hero, "y")), 100);
         }},
    });
}

TEST_F(LongRun, PowerUpsAreWornAndTheWingFliesFromItsButton) {
    expectMoments({
        {1746, "the dragonfly carries the hero", [](const Look& l) { EXPECT_TRUE(l.wears(kDragonFlyTag)); }},
        {2070, "the defence ball circles the hero",
         [](const Look& l) {
             EXPECT_TRUE(l.wears(kDefenceBallTag));
             EXPECT_FALSE(l.wears(kDragonFlyTag));
         }},
        {3134, "the wing's button waits in the corner",
         [](const Look& l) {
             ASSERT_NE(l.hud, nullptr);
             const JsonValue* button = childWithTag(*l.hud, kWingButtonTag);
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(num(*button, "x"), 640 - 100);
             EXPECT_EQ(num(*button, "y"), 100);
             EXPECT_FALSE(l.wears(kWingTag));
         }},
        {3170, "pressed, the wing is worn and the button gone",
         [](const Look& l) {
             EXPECT_TRUE(l.wears(kWingTag));
             EXPECT_EQ(childWithTag(*l.hud, kWingButtonTag), nullptr);
         }},
        {3690, "a spring spins the hero",
         [](const Look& l) {
             EXPECT_EQ(l.heroFrame(), "heroCircleWithMouth.png");
             EXPECT_NE(std::fmod(num(*l.hero, "rotation"), 360.0), 0.0);
         }},
    });
}

TEST_F(LongRun, TheRunEndsOnTheSettlementScreenWithTheScoreKept) {
    const Look end = runTo(kLastFrame);
    EXPECT_NE(findType(end.dump.at("tree"), "GameSettleLayer"), nullptr);
    const JsonValue* score = end.dump.at("store").find("FirstScoreKey");
    ASSERT_NE(score, nullptr);
    // Past floor forty: a floor is half a visible height of score.
    EXPECT_GE(std::stoi(score->string), 40 * kVisibleHeight / 2);
}

}  // namespace
