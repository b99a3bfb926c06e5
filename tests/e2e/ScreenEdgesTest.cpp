// Nothing a player should see whole is cut off by the screen's edges: on every screen of the game, at
// five shapes from a 4:3 tablet to a 9:20 phone, every visible sprite and text in the dump lies inside
// the screen, except what is drawn to run off it: ropes that hang from above the top edge, the skies
// and glows behind everything, the scrolling world, the tutorial's floor that runs under both side
// edges and the settings preview's board sunk into the bottom edge. The screens are reached as a player
// reaches them, with taps where the dump puts things.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DumpLook.h"
#include "ProgramRun.h"

namespace {

using e2e::JsonValue;
using e2e::num;

const e2e::ScreenShape kShapes[] = {
    {"640x960", 960.0},
    {"720x1280", 640.0 * 1280 / 720},
    {"768x1024", 640.0 * 1024 / 768},
    {"1080x2400", 640.0 * 2400 / 1080},
    {"1440x3200", 640.0 * 3200 / 1440},
};

constexpr double kTolerance = 0.5;

std::string at(int frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Drawn to run off the screen, whole subtrees: the world and its sky scroll past the edges by design.
bool scrollsPastTheEdges(const std::string& type) { return type == "GameObjectsLayer" || type == "GameBackGroundLayer"; }

// Drawn to run off the screen, this node alone.
bool runsOff(const JsonValue& node, const std::string& parentType, const double box[4], double h) {
    const std::string& content = node.at("content").string;
    if (content == "string.png") return true;                                   // ropes hang from above
    if (startsWith(content, "JumpGame/bg") || content == "JumpGame/light.png" || content == "rotateLight.png") {
        return true;  // skies and glows behind everything
    }
    const std::string& type = node.at("type").string;
    // The tutorial's floor runs under both side edges, and only there.
    if (type == "NormalBoard" && startsWith(parentType, "HelpLayer")) return box[1] >= -kTolerance && box[3] <= h;
    // The settings preview's board is sunk a little into the bottom edge, as ground is.
    if (content == "settingBoard.png" && parentType == "GameSettingLayer") return box[1] > -10 && box[3] < h / 4;
    return false;
}

void collectCutOff(const JsonValue& node, const std::string& parentType, double h, const std::string& path,
                   std::vector<std::string>& out) {
    const std::string& type = node.at("type").string;
    // The run's end signs a dialog still open (it hides) before the dump is written: it was shown.
    const JsonValue* visible = node.find("visible");
    if (visible && !visible->boolean && type != "SignDialog") return;
    if (const JsonValue* opacity = node.find("opacity"); opacity && opacity->number == 0) return;
    if (scrollsPastTheEdges(type)) return;
    const std::string here = path + "/" + type;
    const JsonValue* content = node.find("content");
    const JsonValue* screenBox = node.find("screenBox");
    if (content && !content->string.empty() && screenBox && screenBox->array.size() == 4) {
        const double box[4] = {screenBox->array[0].number, screenBox->array[1].number, screenBox->array[2].number,
                               screenBox->array[3].number};
        const bool inside = box[0] >= -kTolerance && box[1] >= -kTolerance && box[2] <= 640 + kTolerance &&
                            box[3] <= h + kTolerance;
        if (!inside && !runsOff(node, parentType, box, h)) {
            std::ostringstream line;
            line << here << " \"" << content->string.substr(0, 40) << "\" [" << box[0] << ", " << box[1] << ", "
                 << box[2] << ", " << box[3] << "]";
            out.push_back(line.str());
        }
    }
    if (const JsonValue* children = node.find("children")) {
        for (const JsonValue& child : children->array) collectCutOff(child, type, h, here, out);
    }
}

class ScreenEdges : public e2e::ProgramTest, public ::testing::WithParamInterface<e2e::ScreenShape> {
protected:
    // The script up to `frames`, from a fresh data folder or from one that has seen the tutorial.
    JsonValue runTo(const std::string& script, int frames, bool tutored = false) {
        std::ofstream(path("in.txt"), std::ios::trunc) << script;
        std::filesystem::remove_all(path("data"));
        if (tutored) std::filesystem::copy(path("tutored"), path("data"), std::filesystem::copy_options::recursive);
        const std::string dump = "d" + std::to_string(++runs_) + ".json";
        const e2e::Outcome o = run(std::string("--headless --seed 7 --size ") + GetParam().size +
                                   " --input in.txt --data-dir data --frames " + std::to_string(frames) + " --dump " +
                                   dump);
        EXPECT_EQ(o.status, 0) << o.err;
        return bop42test::JsonReader::parse(read(path(dump)));
    }
    void keepDataAsTutored() { std::filesystem::rename(path("data"), path("tutored")); }
    void expectNothingCutOff(const char* screen, const JsonValue& dump, const char* sceneType) {
        SCOPED_TRACE(screen);
        ASSERT_NE(e2e::findType(dump.at("tree"), sceneType), nullptr) << "not on the " << screen;
        // The screen's own size as the game sees it, from the scene's box.
        const double h = dump.at("tree").at("screenBox").array[3].number;
        EXPECT_NEAR(h, GetParam().height, 1);
        std::vector<std::string> cut;
        collectCutOff(dump.at("tree"), "", h, "", cut);
        for (const std::string& line : cut) ADD_FAILURE() << "cut off by the screen's edge: " << line;
    }
    int runs_ = 0;
};

const JsonValue* pageMonster(const JsonValue& dump) {
    const JsonValue* page = e2e::findType(dump.at("tree"), "HelpLayer2");
    if (!page) return nullptr;
    for (const JsonValue& child : page->at("children").array) {
        const std::string& type = child.at("type").string;
        if (type == "Bird" || type == "Crab") return &child;
    }
    return nullptr;
}

TEST_P(ScreenEdges, NothingOnAnyScreenIsCutOff) {
    const double h = GetParam().height;
    const std::string startSign = at(60, "tap 210 " + std::to_string(h - 40));
    const JsonValue title = runTo("", 120);

    expectNothingCutOff("title", title, "GameStartLayer");
    expectNothingCutOff("title's exit menu", runTo(at(130, "key back"), 160), "EndGameMenuLayer");
    expectNothingCutOff("settings", runTo(at(60, "tap 549 " + std::to_string(h - 103)), 200), "GameSettingLayer");

    // The tutorial, through its three pages, into the game.
    std::string play = startSign;
    expectNothingCutOff("tutorial page one", runTo(play, 150), "HelpLayer1");
    play += at(120, "tilt -0.8") + at(290, "tilt 0");
    const JsonValue pageTwo = runTo(play, 420);
    expectNothingCutOff("tutorial page two", pageTwo, "HelpLayer2");
    const JsonValue* monster = pageMonster(pageTwo);
    ASSERT_NE(monster, nullptr);
    play += e2e::tapAt(430, *monster);
    expectNothingCutOff("tutorial page three", runTo(play, 660), "HelpLayer3");
    play += at(660, "tap 540 100");
    ASSERT_EQ(runTo(play, 1000).at("scene").string, "GameMainLayer");
    keepDataAsTutored();

    // A player who has seen the tutorial: the start sign leads into a game.
    expectNothingCutOff("game", runTo(startSign, 300, true), "GameControlLayer");
    expectNothingCutOff("pause menu", runTo(startSign + at(300, "key back"), 330, true), "GamePauseLayer");
    // A hard tilt soon misses a board; the settlement screen and its name dialog come to rest.
    const std::string fall = startSign + at(400, "tilt 0.8");
    const JsonValue settle = runTo(fall, 2400, true);
    ASSERT_NE(e2e::findType(settle.at("tree"), "SignDialog"), nullptr) << "no name dialog on the settlement screen";
    expectNothingCutOff("settlement screen", settle, "GameSettleLayer");
    expectNothingCutOff("settlement's exit menu", runTo(fall + at(2400, "key back"), 2430, true), "EndGameMenuLayer");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenEdges, ::testing::ValuesIn(kShapes), e2e::shapeCaseName);

}  // namespace
