// Steering with the arrow keys, as a player on a desktop does it: on the first tutorial page, whose
// hero bounces on a row of boards across the screen, presses of every length at every point between
// two sensor readings, a held key answered on the next frame, its release, and the sensitivity slider of the settings screen dragged
// to either end before the help button opens the page. Each run's hero position comes from its --dump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DumpLook.h"
#include "ProgramRun.h"
#include "support/JsonReader.h"

namespace {

using bop42test::JsonReader;
using bop42test::JsonValue;

constexpr double kWidth = 640;  // the design width, on every screen
constexpr int kKeysFrom = 150;  // the tutorial page is up and its hero bounces at the middle

std::string frame(int f) { return std::to_string(f) + " "; }

class KeySteering : public e2e::ProgramTest {
protected:
    // The title's start sign, on a first run: the first tutorial page.
    std::string toTheTutorial(const std::string& size = "640x960") const {
        return tapWhereTheDumpPuts(e2e::startSign(), 60, "--size " + size + " --seed 7");
    }

    // The tutorial hero's x after `frames` frames of `route` (the way to the page; "": the start sign)
    // then `keys` (script lines), on a `size` screen.
    double heroX(const std::string& keys, int frames, const std::string& route = "",
                 const std::string& size = "640x960") {
        const std::string script = (route.empty() ? toTheTutorial(size) : route) + keys;
        write(path("keys.txt"), script);
        std::filesystem::remove_all(path("data"));
        const e2e::Outcome o = run("--headless --size " + size + " --seed 7 --frames " + std::to_string(frames) +
                                   " --input keys.txt --dump d.json --data-dir data");
        EXPECT_EQ(o.status, 0) << o.err;
        const JsonValue dump = JsonReader::parse(read(path("d.json")));
        factor_ = e2e::stored(dump, "HeroXFactorKey");
        const JsonValue* page = e2e::findType(dump.at("tree"), "HelpLayer1");
        const JsonValue* hero = page ? e2e::findType(*page, "JumpHero") : nullptr;
        if (!hero) {
            ADD_FAILURE() << "no hero on the first tutorial page:\n" << script;
            return NAN;
        }
        return hero->at("x").number;
    }

    // How far a press of `length` frames (0: pressed and released in one frame) moves the hero.
    double step(const std::string& key, int at, int length, const std::string& route = "") {
        const std::string press = length == 0 ? frame(at) + "key " + key + "\n"
                                              : frame(at) + "keydown " + key + "\n" + frame(at + length) + "keyup " +
                                                    key + "\n";
        return heroX(press, at + length + 60, route) - kWidth / 2;
    }

    // How far holding `key` from `from` moves the hero in `frames` frames, counted across the screen
    // edge it wraps at (sampled often enough that no sample moves half a screen).
    double held(const std::string& key, int frames, const std::string& route = "", int from = kKeysFrom) {
        double moved = 0, x = kWidth / 2;
        for (int f = 10; f <= frames; f += 10) {
            const double next = heroX(frame(from) + "keydown " + key + "\n", from + f, route);
            double d = next - x;
            if (d > kWidth / 2) d -= kWidth;
            if (d < -kWidth / 2) d += kWidth;
            moved += d;
            x = next;
        }
        return moved;
    }

    std::string factor_;  // the sensitivity stored at the end of the last run
};

TEST_F(KeySteering, AShortPressIsOneSmallStepWhereverItFallsBetweenReadings) {
    const double one = step("right", kKeysFrom, 1);
    EXPECT_GE(one, 12) << "a nudge the player sees";
    EXPECT_LE(one, 30) << "a nudge, not a dash";
    // Readings are 6 frames apart: every offset from one reading to the next, presses up to 0.1 s long.
    for (int offset = 0; offset < 6; ++offset) {
        for (int length : {0, 1, 3, 5, 6}) {
            SCOPED_TRACE("pressed at +" + std::to_string(offset) + " for " + std::to_string(length) + " frames");
            EXPECT_DOUBLE_EQ(step("right", kKeysFrom + offset, length), one);
        }
    }
    EXPECT_DOUBLE_EQ(step("left", kKeysFrom + 2, 3), -one);
    // A player who waits a while on the screen first gets the same step.
    EXPECT_DOUBLE_EQ(step("right", kKeysFrom + 600, 2), one);
}

TEST_F(KeySteering, TheStepIsTheSameOnEveryScreenShape) {
    const double one = step("right", kKeysFrom, 2);
    for (const e2e::ScreenShape& shape : e2e::kScreenShapes) {
        SCOPED_TRACE(shape.size);
        const std::string press = frame(kKeysFrom) + "keydown right\n" + frame(kKeysFrom + 2) + "keyup right\n";
        EXPECT_DOUBLE_EQ(heroX(press, kKeysFrom + 60, "", shape.size) - kWidth / 2, one);
    }
}

TEST_F(KeySteering, HoldingCrossesTheScreenInAboutASecond) {
    const double right = held("right", 60);
    EXPECT_GE(right, 0.8 * kWidth);
    EXPECT_LE(right, 1.1 * kWidth);
    // Half a second is well short of it: the hold starts with the small step and ramps up.
    const double half = held("right", 30);
    EXPECT_GE(half, 0.3 * kWidth);
    EXPECT_LE(half, 0.5 * kWidth);
    EXPECT_NEAR(held("left", 30), -half, 0.01);  // the dump's figures are rounded
}

TEST_F(KeySteering, TheHeroStopsWithinASixthOfASecondOfTheRelease) {
    for (int offset = 0; offset < 6; ++offset) {
        SCOPED_TRACE("released at +" + std::to_string(offset));
        const int release = kKeysFrom + 24 + offset;
        const std::string hold = frame(kKeysFrom + offset) + "keydown left\n" + frame(release) + "keyup left\n";
        const double stopped = heroX(hold, release + 9);  // 0.15 s after the release
        EXPECT_LT(stopped, kWidth / 2 - 100) << "the hold moved the hero";
        EXPECT_DOUBLE_EQ(heroX(hold, release + 60), stopped);
    }
}

TEST_F(KeySteering, TheHeroAnswersOnTheNextFrameAndStopsOnTheFrameAfterTheRelease) {
    // Whenever the press falls between the sensor's readings, a hold of 0.32 s moves the hero as far,
    // and the frames around its ends show no lag.
    double moved = NAN;
    for (int offset = 0; offset < 6; ++offset) {
        SCOPED_TRACE("pressed at +" + std::to_string(offset));
        const int down = kKeysFrom + offset, up = down + 19;
        const std::string hold = frame(down) + "keydown right\n" + frame(up) + "keyup right\n";
        // --frames N plays frames 0..N-1, and the events of frame N come before its step.
        EXPECT_DOUBLE_EQ(heroX(hold, down), kWidth / 2) << "not yet: the key is not down before this frame";
        EXPECT_GT(heroX(hold, down + 1), kWidth / 2) << "the first frame with the key down moves the hero";
        const double atRelease = heroX(hold, up);
        EXPECT_GT(atRelease, heroX(hold, up - 1)) << "still moving on the last frame held";
        EXPECT_DOUBLE_EQ(heroX(hold, up + 1), atRelease) << "stopped on the frame after the release";
        EXPECT_DOUBLE_EQ(heroX(hold, up + 30), atRelease);
        if (offset == 0) moved = atRelease - kWidth / 2;
        EXPECT_DOUBLE_EQ(atRelease - kWidth / 2, moved);
    }
}

TEST_F(KeySteering, TheSensitivitySliderScalesTheKeysAsItScalesTheTilt) {
    // Through the settings screen (the sign at the top right), where the slider's thumb stands at 40 of
    // 15..60, to its help button and the first tutorial page.
    const std::string look = "--size 640x960 --seed 7";
    const std::string viaSettings = tapWhereTheDumpPuts(e2e::settingsSign(), 60, look);
    const std::string thenHelp = tapWhereTheDumpPuts(e2e::labelled("Help"), 170, look, viaSettings);
    constexpr int keysFrom = 270;
    const double step40 = step("right", keysFrom, 2, viaSettings + thenHelp);
    EXPECT_EQ(factor_, "40");
    // A third of a second of holding: short of the screen edge, whose wrap would cut the count.
    const double held40 = held("right", 20, viaSettings + thenHelp, keysFrom);
    const struct {
        const char* drag;
        const char* factor;
        double scale;
    } ends[] = {{"150 down 356 680\n152 move 250 680\n154 move 100 680\n156 up 100 680\n", "15", 15.0 / 40},
                {"150 down 356 680\n152 move 450 680\n154 move 600 680\n156 up 600 680\n", "60", 60.0 / 40}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.factor);
        const std::string route = viaSettings + end.drag + thenHelp;
        EXPECT_NEAR(step("right", keysFrom, 2, route) / step40, end.scale, 0.01);
        EXPECT_EQ(factor_, end.factor);
        EXPECT_NEAR(held("right", 20, route, keysFrom) / held40, end.scale, 0.01);
    }
}

}  // namespace
