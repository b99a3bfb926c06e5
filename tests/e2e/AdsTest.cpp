// The interstitial ad's path in a build with ads on (as an Android build has them), run on the desktop,
// whose bridge logs each call: the request at start, the show once the settlement screen has slid in
// at the end of a run; a build with ads off makes neither call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildSettings.h"
#include "DumpLook.h"
#include "ProgramRun.h"
#include "support/JsonReader.h"

namespace {

#ifdef BOP42_ADS_EXE
constexpr const char* kAdsProgram = BOP42_ADS_EXE;
#else
constexpr const char* kAdsProgram = nullptr;
#endif

using bop42test::JsonReader;
using bop42test::JsonValue;

const std::string kRequest = std::string("AD, desktop has no ads: request ") + BOP42_AD_INTERSTITIAL_ID;
const std::string kShow = std::string("AD, desktop has no ads: show ") + BOP42_AD_INTERSTITIAL_ID;
constexpr int kShotEvery = 5;

class Ads : public e2e::ProgramTest {
protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        ASSERT_TRUE(kAdsProgram) << "the build defined no program with ads on";
        ASSERT_TRUE(std::filesystem::is_regular_file(kAdsProgram)) << "no program at " << kAdsProgram;
    }

    // The world run (title, tutorial, a run and its fall) for `frames` frames; `extra` more options.
    e2e::Outcome play(const char* program, int frames, const std::string& extra = "") {
        std::filesystem::remove_all(path("data"));
        return runProgram(program, "--headless --size 640x960 --seed 7 --frames " + std::to_string(frames) +
                                       " --input '" + e2e::worldScript() + "' --data-dir data " + extra);
    }

    // The settlement layer of a --dump run to `frames`, or null.
    const JsonValue* settlement(int frames, JsonValue& dump, e2e::Outcome& o) {
        o = play(kAdsProgram, frames, "--dump d.json");
        EXPECT_EQ(o.status, 0) << o.err;
        dump = JsonReader::parse(read(path("d.json")));
        return e2e::findType(dump.at("tree"), "GameSettleLayer");
    }
};

TEST_F(Ads, TheRequestAtStartAndTheShowOnceTheSettlementScreenHasSlidIn) {
    const e2e::Outcome first = play(kAdsProgram, 1);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.linesStartingWith(kRequest).size(), 1u) << first.err;
    EXPECT_TRUE(first.linesStartingWith(kShow).empty()) << first.err;

    // The whole run, with a small screenshot every few frames: their log lines tell when the show came.
    std::string shots;
    for (int f = 0; f < 3000; f += kShotEvery) shots += " --screenshot " + std::to_string(f) + ":s" + std::to_string(f) + ".png";
    const e2e::Outcome whole = runProgram(kAdsProgram, "--headless --size 64x96 --seed 7 --frames 3000 --input '" +
                                                           e2e::worldScript() + "' --data-dir whole" + shots);
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.linesStartingWith(kRequest).size(), 1u);
    ASSERT_EQ(whole.linesStartingWith(kShow).size(), 1u) << whole.err;
    int shownAfter = -1;  // the frame of the last screenshot before the show
    for (const std::string& line : whole.linesStartingWith("")) {
        if (line == kShow) break;
        if (line.rfind("SCREENSHOT: ", 0) == 0) shownAfter = std::stoi(line.substr(12));
    }
    ASSERT_GT(shownAfter, 300) << "the show came after the run, not at the title";

    // A third of a second before it the settlement screen is on its way up; when the show comes it
    // stands where it stays.
    JsonValue before, at, later;
    e2e::Outcome o;
    const JsonValue* sliding = settlement(shownAfter - 20, before, o);
    ASSERT_NE(sliding, nullptr) << "the settlement screen is there before the show";
    EXPECT_TRUE(o.linesStartingWith(kShow).empty());
    const JsonValue* shown = settlement(shownAfter + kShotEvery + 1, at, o);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(o.linesStartingWith(kShow).size(), 1u);
    const JsonValue* still = settlement(shownAfter + 90, later, o);
    ASSERT_NE(still, nullptr);
    EXPECT_LT(e2e::num(*sliding, "y"), e2e::num(*shown, "y") - 100);
    EXPECT_EQ(e2e::num(*shown, "y"), e2e::num(*still, "y"));
}

TEST_F(Ads, ABuildWithAdsOffAsksForNone) {
    if (BOP42_ADS_ENABLED) GTEST_SKIP() << "this build has ads on";
    const e2e::Outcome o = play(e2e::kProgram, 3000);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(o.linesStartingWith("AD, ").empty()) << o.err;
    EXPECT_TRUE(o.mentions("GameObjectsLayer::init()")) << "the run reached the game";
}

}  // namespace
