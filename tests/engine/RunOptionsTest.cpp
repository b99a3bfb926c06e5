// The program's command line: what each option sets, and the one-line reasons bad ones get.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runner/RunOptions.h"
#include "support/ScratchDir.h"

namespace {

// The program name goes in front because argument 0 is not read as an option. The array holds
// borrowed pointers, so the argument strings must outlive the call.
bool parse(std::initializer_list<const char*> args, sprig::RunOptions& out, std::string& error) {
    std::vector<const char*> argv{"bop42"};
    argv.insert(argv.end(), args.begin(), args.end());
    return sprig::parseRunOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

// An unset frame count or seed is an empty optional, so it can be told apart from a given 0.
TEST(RunOptions, DefaultsAreAWindowedPhoneRunUntilTheGameEnds) {
    sprig::RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.screenshots.empty());
}

TEST(RunOptions, EveryOptionIsRead) {
    sprig::RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frames", "120", "--size", "720x1280", "--data-dir", "/tmp/d", "--seed", "-5",
                       "--log", "run.log", "--assets", "/res", "--input", "in.txt", "--record=out.txt",
                       "--screenshot", "60:a.png", "--screenshot=0:dir/b.PNG", "--dump", "d.json"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, -5);
    EXPECT_EQ(o.logFile, "run.log");
    EXPECT_EQ(o.assets, "/res");
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.recordFile, "out.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 60u);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_EQ(o.screenshots[1].frame, 0u);
    EXPECT_EQ(o.screenshots[1].file, "dir/b.PNG");
    // Only frames that were listed match, not the ones around them.
    EXPECT_TRUE(o.wantsScreenshotAt(60));
    EXPECT_FALSE(o.wantsScreenshotAt(59));
    EXPECT_EQ(o.dumpFile, "d.json");

    ASSERT_TRUE(parse({"--help"}, o, error));
    EXPECT_TRUE(o.showHelp);
}

// Numbers must be used up to their last character, so 12x and 1.5 are refused rather than cut
// short, and a frame size must be positive and within a limit. A screenshot needs a frame number
// and a .png file with a name before its ending.
TEST(RunOptions, BadOptionsSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option: --fullscreen"},
        {{"headless"}, "unknown option: headless"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "bad frame count: --frames ten"},
        {{"--frames", "-1"}, "bad frame count: --frames -1"},
        {{"--frames", "12x"}, "bad frame count: --frames 12x"},
        {{"--size", "540"}, "bad frame size: --size 540"},
        {{"--size", "0x960"}, "bad frame size: --size 0x960"},
        {{"--size", "540x-960"}, "bad frame size: --size 540x-960"},
        {{"--size", "99999x960"}, "bad frame size: --size 99999x960"},
        {{"--seed", "1.5"}, "bad seed: --seed 1.5"},
        {{"--screenshot", "60"}, "bad screenshot: --screenshot 60"},
        {{"--screenshot", "x:a.png"}, "bad screenshot: --screenshot x:a.png"},
        {{"--screenshot", "60:a.jpg"}, "bad screenshot: --screenshot 60:a.jpg"},
        {{"--screenshot", "60:.png"}, "bad screenshot: --screenshot 60:.png"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--dump="}, "--dump needs a non-empty value"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"bop42"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Fresh options and a fresh error for each case, so nothing carries over from the one
        // before.
        sprig::RunOptions o;
        std::string error;
        EXPECT_FALSE(sprig::parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << c.error;
        // Searching backwards from position 0 can only match at the very start, so this checks a
        // prefix: the message may go on after the expected words, but must stay on one line.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// These tests change an environment variable, which belongs to the whole process. The fixture
// notes its value beforehand and puts it back afterwards, so tests that run later see what they
// would have seen.
class AssetRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The optional keeps a variable that was set but empty apart from one that was not set at
        // all; the first is restored, the second removed.
        if (const char* env = std::getenv(kVariable)) saved_ = env;
    }
    void TearDown() override {
        if (saved_) setenv(kVariable, saved_->c_str(), 1);
        else unsetenv(kVariable);
    }
    static constexpr const char* kVariable = "PROBE_RESOURCES";
    std::optional<std::string> saved_;
    // Must stay above dir_: members are initialised in the order they are declared, and dir_
    // refers to the path this object holds.
    bop42test::ScratchDir scratch_{"bop42-asset-root-"};
    const std::filesystem::path& dir_ = scratch_.path();
};

// The places are tried in a fixed order: the given root, the variable named by the identity, then
// the identity's source tree. A root that is found is written into o.assets, so the field is
// cleared before each later attempt; otherwise the last answer would count as a given root.
TEST_F(AssetRootTest, GivenRootThenEnvironmentAndMissingOnesAreErrors) {
    sprig::RunOptions o;
    o.identity.resourcesVariable = kVariable;
    std::string error;
    o.assets = dir_.string();
    EXPECT_TRUE(sprig::resolveAssetRoot(o, error));
    EXPECT_EQ(o.assets, dir_.string());

    // A given root that doesn't exist is an error, and the message names the option it came from.
    o.assets = (dir_ / "nowhere").string();
    EXPECT_FALSE(sprig::resolveAssetRoot(o, error));
    EXPECT_EQ(error, "asset root not found: " + (dir_ / "nowhere").string() + " (--assets)");

    o.assets.clear();
    setenv(kVariable, dir_.c_str(), 1);
    EXPECT_TRUE(sprig::resolveAssetRoot(o, error));
    EXPECT_EQ(o.assets, dir_.string());

    o.assets.clear();
    // A variable that points nowhere fails too, and the message names the variable so the user
    // knows what to correct.
    setenv(kVariable, (dir_ / "gone").c_str(), 1);
    EXPECT_FALSE(sprig::resolveAssetRoot(o, error));
    EXPECT_NE(error.find("(PROBE_RESOURCES)"), std::string::npos) << error;

    // Then the identity's source tree, and with nothing left, every place that was looked in.
    unsetenv(kVariable);
    // With the variable removed and no root given, only the source tree is left to answer.
    o.assets.clear();
    o.identity.sourceResources = dir_.string();
    EXPECT_TRUE(sprig::resolveAssetRoot(o, error));
    EXPECT_EQ(o.assets, dir_.string());
    o.assets.clear();
    o.identity.sourceResources = (dir_ / "gone").string();
    EXPECT_FALSE(sprig::resolveAssetRoot(o, error));
    // When nothing is found, the message lists all three places, with the real variable name and
    // path filled in.
    EXPECT_EQ(error, "asset root not found: no --assets, no PROBE_RESOURCES, and no " + (dir_ / "gone").string());
}

}  // namespace
