// The record flag, seen through the recorded long run (scripts/long_run.txt) started on a store that
// already holds a board: the world carries a small flag at its left edge where the score reaches the best
// one, the hero climbs past it as the score does, and the run is otherwise the run an empty board gives.
// An empty board shows no flag, and neither does the tutorial.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DumpLook.h"
#include "ProgramRun.h"
#include "engine/storage/KeyValueStore.h"
#include "support/JsonReader.h"

namespace fs = std::filesystem;

namespace {

using bop42test::JsonReader;
using bop42test::JsonValue;
using e2e::findType;

constexpr int kRecordFlagTag = 105;
constexpr double kVisibleHeight = 960;
// The board the store holds: the flag stands where a climbing score reaches 4800.
constexpr int kBest = 4800;
constexpr double kFlagY = 2.0 * kBest + kVisibleHeight / 2;  // the world scrolls above mid-screen
constexpr int kTutorialFrame = 300;   // the second tutorial page
constexpr int kBelowFrame = 1600;     // the hero, flying under its dragonfly, has not reached the flag
constexpr int kAboveFrame = 1700;     // and now it has

// Every node drawing the flag's picture, anywhere in the tree.
void findFlags(const JsonValue& node, std::vector<const JsonValue*>& out) {
    if (node.at("content").string.find("recordFlag.png") != std::string::npos) out.push_back(&node);
    if (const JsonValue* children = node.find("children")) {
        for (const JsonValue& child : children->array) findFlags(child, out);
    }
}

// The world's children as "type x y content" lines, the flag left out.
std::vector<std::string> worldWithoutFlag(const JsonValue& world) {
    std::vector<std::string> lines;
    for (const JsonValue& child : world.at("children").array) {
        if (child.at("tag").number == kRecordFlagTag) continue;
        lines.push_back(child.at("type").string + " " + std::to_string(child.at("x").number) + " " +
                        std::to_string(child.at("y").number) + " " + child.at("content").string);
    }
    return lines;
}

class RecordFlag : public e2e::ProgramTest {
protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        ASSERT_TRUE(fs::exists(e2e::longRunScript())) << e2e::longRunScript();
    }

    // The recorded run up to `frames` from a data folder of its own, whose store holds `board` (best first).
    JsonValue runTo(int frames, const std::vector<std::pair<int, const char*>>& board) {
        const std::string name = std::to_string(frames) + "-" + std::to_string(board.size());
        const fs::path data = path("data" + name);
        fs::create_directories(data);
        if (!board.empty()) {
            sprig::KeyValueStore store;
            EXPECT_TRUE(store.open((data / "bop42.sqlite").string()));
            const char* places[3][2] = {{"FirstScoreKey", "FirstNameKey"},
                                        {"SecondScoreKey", "SecondNameKey"},
                                        {"ThirdScoreKey", "ThirdNameKey"}};
            for (std::size_t i = 0; i < board.size() && i < 3; ++i) {
                store.setIntegerForKey(places[i][0], board[i].first);
                store.setStringForKey(places[i][1], board[i].second);
            }
        }
        const fs::path dump = path("d" + name + ".json");
        const e2e::Outcome o = runLongRun(data, frames, dump);
        EXPECT_EQ(o.status, 0) << o.err;
        return JsonReader::parse(read(dump));
    }
};

TEST_F(RecordFlag, StandsAtTheBestScoresHeightAndTheHeroClimbsPastIt) {
    const std::vector<std::pair<int, const char*>> board = {{kBest, "Ann"}, {1200, "Bo"}};
    double heroBelow = 0;
    for (const int frame : {kBelowFrame, kAboveFrame}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const JsonValue dump = runTo(frame, board);
        const JsonValue* world = findType(dump.at("tree"), "GameObjectsLayer");
        ASSERT_NE(world, nullptr) << "not in the game";
        std::vector<const JsonValue*> flags;
        findFlags(dump.at("tree"), flags);
        ASSERT_EQ(flags.size(), 1u);
        const JsonValue& flag = *flags[0];
        EXPECT_EQ(flag.at("tag").number, kRecordFlagTag);
        bool inWorld = false;
        for (const JsonValue& child : world->at("children").array) inWorld = inWorld || &child == &flag;
        EXPECT_TRUE(inWorld) << "the flag scrolls with the world";
        EXPECT_EQ(flag.at("x").number, 14) << "at the left edge";
        EXPECT_EQ(flag.at("y").number, kFlagY);
        EXPECT_EQ(flag.at("z").number, 0) << "behind the boards and the hero";
        // It says what it marks: the first place, its score and its name, beside the pennant.
        const JsonValue* caption = e2e::childWithTag(flag, 1);
        ASSERT_NE(caption, nullptr) << "the flag does not say what it marks";
        EXPECT_EQ(caption->at("content").string, "1st " + std::to_string(kBest) + " Ann");
        EXPECT_GE(caption->at("screenBox").array[0].number, flag.at("screenBox").array[2].number - 1);
        EXPECT_LT(caption->at("screenBox").array[2].number, 320) << "clear of the middle of the screen";

        const JsonValue* hero = findType(*world, "JumpHero");
        ASSERT_NE(hero, nullptr);
        const double heroY = hero->at("y").number;
        const double climbed = -world->at("y").number;
        if (frame == kBelowFrame) {
            heroBelow = heroY;
            EXPECT_LT(heroY, kFlagY);
            EXPECT_LT(climbed / 2, kBest) << "the score has not reached the record yet";
        } else {
            EXPECT_GT(heroBelow, 0);
            EXPECT_GT(heroY, kFlagY) << "passed";
            EXPECT_GE(climbed / 2, kBest) << "the score is past the record as the hero is past the flag";
        }
    }
}

TEST_F(RecordFlag, ChangesNothingInPlay) {
    const JsonValue withBoard = runTo(kAboveFrame, {{kBest, "Ann"}});
    const JsonValue empty = runTo(kAboveFrame, {});
    const JsonValue* a = findType(withBoard.at("tree"), "GameObjectsLayer");
    const JsonValue* b = findType(empty.at("tree"), "GameObjectsLayer");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->at("y").number, b->at("y").number);
    EXPECT_EQ(worldWithoutFlag(*a), worldWithoutFlag(*b));
    std::vector<const JsonValue*> flags;
    findFlags(empty.at("tree"), flags);
    EXPECT_TRUE(flags.empty()) << "no flag while the board is empty";
}

TEST_F(RecordFlag, TheTutorialShowsNone) {
    const JsonValue dump = runTo(kTutorialFrame, {{kBest, "Ann"}});
    EXPECT_EQ(dump.at("scene").string, "HelpLayer2");
    std::vector<const JsonValue*> flags;
    findFlags(dump.at("tree"), flags);
    EXPECT_TRUE(flags.empty());
}

}  // namespace
