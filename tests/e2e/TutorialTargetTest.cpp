// Tutorial page two played by all kinds of players, on every shape the game meets: one who waits, one who
// tilts back and forth, one who lets the hero bounce right under the monster, one who taps all over the
// screen. Whatever they do, the hero is never killed by the page's own target, and each of them reaches
// page three.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DumpLook.h"
#include "ProgramRun.h"

namespace {

using e2e::JsonValue;
using e2e::num;

// The phones of kScreenShapes and a small 4:3 tablet.
const e2e::ScreenShape kShapes[] = {
    {"600x800", 640.0 * 800 / 600},
    {"640x960", 960.0},
    {"768x1024", 640.0 * 1024 / 768},
    {"1080x2400", 640.0 * 2400 / 1080},
};

constexpr int kPageTwoFrom = 400;  // page one is done by frame 300 and page two has faded in by then
constexpr int kAimAt = 1300;       // twenty seconds of doing something else first
constexpr int kCheckAt = 1500;

std::string at(int frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }

struct Player {
    const char* name;
    // What the player does on page two before aiming, on a screen of design height h.
    std::string (*plays)(double h);
    bool aims;  // then taps once at the monster where the dump shows it
};

const Player kPlayers[] = {
    {"waits", [](double) { return std::string(); }, true},
    {"tilts",
     [](double) {
         std::string s;
         for (int f = kPageTwoFrom; f < kAimAt - 40; f += 40) s += at(f, (f / 40) % 2 ? "tilt 0.8" : "tilt -0.8");
         return s + at(kAimAt - 40, "tilt 0");
     },
     true},
    // The hero starts under the monster; a faint tilt keeps it drifting slowly under it, as the player
    // who watched it being killed there did.
    {"bounces under the monster", [](double) { return at(kPageTwoFrom, "tilt -0.05"); }, true},
    {"taps everywhere",
     [](double h) {
         std::string s;
         int k = 0;
         for (int f = kPageTwoFrom; f < kCheckAt - 100; f += 15, ++k) {
             const int x = 40 + (k * 137) % 560;
             const int y = 20 + static_cast<int>((k * 331) % static_cast<int>(h - 40));
             s += at(f, "tap " + std::to_string(x) + " " + std::to_string(y));
         }
         return s;
     },
     false},
};

class TutorialTarget : public e2e::ProgramTest, public ::testing::WithParamInterface<e2e::ScreenShape> {
protected:
    JsonValue runTo(const std::string& script, int frames) {
        const std::string tag = std::to_string(frames);
        std::ofstream(path("in.txt"), std::ios::trunc) << script;
        std::filesystem::remove_all(path("data"));
        const e2e::Outcome o = run(std::string("--headless --seed 7 --size ") + GetParam().size +
                                   " --input in.txt --data-dir data --frames " + tag + " --dump d" + tag + ".json");
        EXPECT_EQ(o.status, 0) << o.err;
        return bop42test::JsonReader::parse(read(path("d" + tag + ".json")));
    }
};

const JsonValue* pageMonster(const JsonValue& dump) {
    const JsonValue* page = e2e::findType(dump.at("tree"), "HelpLayer2");
    if (!page) return nullptr;
    for (const JsonValue& child : page->at("children").array) {
        const std::string& type = child.at("type").string;
        if ((type == "Bird" || type == "Crab") && child.at("visible").boolean) return &child;
    }
    return nullptr;
}

TEST_P(TutorialTarget, EveryKindOfPlayerReachesPageThree) {
    const double h = GetParam().height;
    // The start sign, then a tilt to the left edge that finishes page one.
    const std::string pageOne = at(60, "tap 210 " + std::to_string(h - 40)) + at(120, "tilt -0.8") + at(290, "tilt 0");
    for (const Player& player : kPlayers) {
        SCOPED_TRACE(player.name);
        std::string script = pageOne + player.plays(h);
        if (player.aims) {
            const JsonValue before = runTo(script, kAimAt);
            ASSERT_EQ(before.at("scene").string, "HelpLayer2");
            const JsonValue* monster = pageMonster(before);
            ASSERT_NE(monster, nullptr) << "no monster to aim at";
            script += e2e::tapAt(kAimAt, *monster);
        }
        const JsonValue end = runTo(script, kCheckAt);
        // On page three, or past it: a tap anywhere may land on page three's wing button.
        const std::string& scene = end.at("scene").string;
        EXPECT_TRUE(scene == "HelpLayer3" || (scene == "GameMainLayer" && e2e::stored(end, "ShowTipKey") == "false"))
            << scene;
    }
}

// Twenty seconds of a hero bouncing right under the target: it is never killed there, so it is always
// on the page and upright, and the monster still stands on its board.
TEST_P(TutorialTarget, TheHeroUnderTheMonsterIsNeverKilled) {
    const double h = GetParam().height;
    std::string script = at(60, "tap 210 " + std::to_string(h - 40)) + at(120, "tilt -0.8") + at(290, "tilt 0") +
                         at(kPageTwoFrom, "tilt -0.05");
    for (int frame = kPageTwoFrom + 60; frame <= kAimAt; frame += 150) {
        SCOPED_TRACE(frame);
        const JsonValue dump = runTo(script, frame);
        ASSERT_EQ(dump.at("scene").string, "HelpLayer2");
        const JsonValue* page = e2e::findType(dump.at("tree"), "HelpLayer2");
        const JsonValue* hero = e2e::findType(*page, "JumpHero");
        ASSERT_NE(hero, nullptr);
        EXPECT_GT(num(*hero, "scaleY"), 0) << "the hero was killed and falls upside down";
        const JsonValue* monster = pageMonster(dump);
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(num(*monster, "rotation"), 0) << "the monster was killed and spins away";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TutorialTarget, ::testing::ValuesIn(kShapes), e2e::shapeCaseName);

}  // namespace
