// The tutorial and the settings preview played by someone who waits before doing what the caption asks,
// on a phone, a 4:3 tablet and a tall phone. On the tablet the tutorial's second page has its monster
// within the hero's first bounce: the hero is killed before anyone can tap. Whatever happens to a
// sandbox's hero, the page can still be finished and the preview still shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "DumpLook.h"
#include "ProgramRun.h"

namespace {

using e2e::JsonValue;
using e2e::num;

class SandboxHero : public e2e::ProgramTest, public ::testing::WithParamInterface<e2e::ScreenShape> {
protected:
    // The script up to `frames`, from a fresh data folder (so the start sign opens the tutorial), and
    // the dump it leaves.
    JsonValue runTo(const std::string& script, int frames) {
        const std::string tag = std::to_string(frames);
        std::ofstream(path("in.txt"), std::ios::trunc) << script;
        std::filesystem::remove_all(path("data"));
        const e2e::Outcome o = run(std::string("--headless --seed 5 --size ") + GetParam().size +
                                   " --input in.txt --data-dir data --frames " + tag + " --dump d" + tag + ".json");
        EXPECT_EQ(o.status, 0) << o.err;
        return bop42test::JsonReader::parse(read(path("d" + tag + ".json")));
    }
    double height() const { return GetParam().height; }
    // A tap on `thing` on the title screen, where this shape's dump puts it.
    std::string onTheTitle(const e2e::Thing& thing) const {
        return tapWhereTheDumpPuts(thing, 60, std::string("--size ") + GetParam().size);
    }
    static std::string at(int frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }
};

// The page's hero is somewhere on the page (not lost below it), whatever else it is doing.
void expectHeroOnThePage(const JsonValue& dump, const char* page, double height) {
    SCOPED_TRACE(page);
    EXPECT_EQ(dump.at("scene").string, page);
    const JsonValue* layer = e2e::findType(dump.at("tree"), page);
    ASSERT_NE(layer, nullptr);
    const JsonValue* hero = e2e::findType(*layer, "JumpHero");
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(num(*hero, "y"), -60) << "the hero fell off the page";
    EXPECT_LT(num(*hero, "y"), height + 60);
}

TEST_P(SandboxHero, ATutorialPlayerWhoWaitsOnEveryPageStillReachesTheGame) {
    const double h = height();
    std::string script = "# the start sign, hanging from the top of the title screen\n" + onTheTitle(e2e::startSign());
    // Page one: ten seconds of looking, then a tilt to the left edge.
    const int tiltAt = 900;
    script += at(tiltAt, "tilt -0.8") + at(tiltAt + 60, "tilt 0");
    // Page two (from about 1100): ten seconds of waiting while the hero bounces (and, on the tablet, dies
    // on the monster), then taps at the monster above the middle of the screen every 0.4 s.
    const int tapsFrom = 1800;
    for (int k = 0; k < 15; ++k) script += at(tapsFrom + 24 * k, "tap 320 " + std::to_string(h * 3 / 4 + 60));
    // Page three (from about 2500): ten more seconds, then the wing button in the corner.
    const int wingAt = 3100;
    script += at(wingAt, "tap 540 100");

    expectHeroOnThePage(runTo(script, tiltAt), "HelpLayer1", h);
    expectHeroOnThePage(runTo(script, tapsFrom), "HelpLayer2", h);
    expectHeroOnThePage(runTo(script, wingAt), "HelpLayer3", h);
    const JsonValue end = runTo(script, wingAt + 300);
    EXPECT_EQ(end.at("scene").string, "GameMainLayer");
    EXPECT_EQ(e2e::stored(end, "ShowTipKey"), "false");
}

TEST_P(SandboxHero, ThePreviewHeroDriftsOffItsBoardAndIsBackOverItSecondsLater) {
    const double h = height();
    // The settings sign, then a hard tilt that carries the preview hero off its small board.
    const std::string script = onTheTitle(e2e::settingsSign()) + at(200, "tilt 0.5") + at(320, "tilt 0");
    const JsonValue gone = runTo(script, 320);
    ASSERT_EQ(gone.at("scene").string, "GameSettingLayer");
    // Seven seconds later the player looks again at the preview under the slider.
    const JsonValue later = runTo(script, 740);
    ASSERT_EQ(later.at("scene").string, "GameSettingLayer");
    const JsonValue* layer = e2e::findType(later.at("tree"), "GameSettingLayer");
    ASSERT_NE(layer, nullptr);
    const JsonValue* hero = e2e::findType(*layer, "JumpHero");
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(num(*hero, "y"), 10) << "above its board, which lies at the bottom of the screen";
    EXPECT_LT(num(*hero, "y"), h / 2);
    EXPECT_LT(std::abs(num(*hero, "x") - 320), 100) << "over its board";
}

TEST_P(SandboxHero, PageTwosMonsterStandsClearBelowTheCaption) {
    const double h = height();
    // The start sign, then a tilt to the left edge that finishes page one.
    const std::string script = onTheTitle(e2e::startSign()) + at(120, "tilt -0.8") + at(290, "tilt 0");
    const JsonValue dump = runTo(script, 420);
    ASSERT_EQ(dump.at("scene").string, "HelpLayer2");
    const JsonValue* page = e2e::findType(dump.at("tree"), "HelpLayer2");
    ASSERT_NE(page, nullptr);
    const JsonValue* caption = e2e::findType(*page, "Label");
    const JsonValue* monster = nullptr;
    for (const JsonValue& child : page->at("children").array) {
        const std::string& type = child.at("type").string;
        if (type != "Sprite" && type != "Label" && type != "NormalBoard" && type != "JumpHero") monster = &child;
    }
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(monster, nullptr) << "no monster on page two";
    const double monsterTop = monster->at("screenBox").array[3].number;
    EXPECT_LT(monsterTop, caption->at("screenBox").array[1].number) << monster->at("type").string
                                                                      << " hides the caption's last line";
    EXPECT_GT(monster->at("screenBox").array[1].number, h / 2) << "the target stays high up the page";
}

// Page one's rocking phone stays whole above the floor at every moment of its rock, on the tallest
// phone too (where the floor, a quarter up, is higher), and its caption keeps clear of the top edge.
TEST_P(SandboxHero, PageOnesPhoneRocksAboveTheFloor) {
    const double h = height();
    for (int frame : {130, 145, 160, 175}) {
        SCOPED_TRACE(frame);
        const JsonValue dump = runTo(at(60, "tap 210 " + std::to_string(h - 40)), frame);
        const JsonValue* page = e2e::findType(dump.at("tree"), "HelpLayer1");
        ASSERT_NE(page, nullptr);
        double floorTop = 0;
        const JsonValue* phone = nullptr;
        const JsonValue* caption = nullptr;
        for (const JsonValue& child : page->at("children").array) {
            if (child.at("type").string == "NormalBoard") floorTop = std::max(floorTop, child.at("screenBox").array[3].number);
            if (child.at("content").string == "JumpGame/accelerateTip.png") phone = &child;
            if (child.at("type").string == "Label") caption = &child;
        }
        ASSERT_NE(phone, nullptr);
        EXPECT_GT(phone->at("screenBox").array[1].number, floorTop) << "the phone dips behind the floor";
        ASSERT_NE(caption, nullptr);
        EXPECT_LE(caption->at("screenBox").array[3].number, h - 8) << "the caption touches the top edge";
    }
}

TEST_P(SandboxHero, TheSettingsBoardsRopesRunUpToTheTopOfTheScreen) {
    const double h = height();
    const JsonValue dump = runTo(onTheTitle(e2e::settingsSign()), 200);
    ASSERT_EQ(dump.at("scene").string, "GameSettingLayer");
    std::vector<const JsonValue*> sprites;
    e2e::findAll(dump.at("tree"), "Sprite", sprites);
    int ropes = 0;
    for (const JsonValue* sprite : sprites) {
        if (sprite->at("content").string != "string.png") continue;
        ++ropes;
        EXPECT_GE(sprite->at("screenBox").array[3].number, h) << "a rope ends in the sky at x " << num(*sprite, "x");
    }
    EXPECT_EQ(ropes, 2);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SandboxHero, ::testing::ValuesIn(e2e::kScreenShapes), e2e::shapeCaseName);

}  // namespace
