// A climb's header lines split into words at any run of blanks, as the recordings written by hand or by
// other tools space them, and read to the same setup as the game's own single-spaced lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Climb/ClimbRecording.h"
#include "Game/Climb/ClimbWords.h"

namespace {

TEST(ClimbHeaderText, WordsAreTheRunsBetweenBlanks) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\r\n\v\f", {}},
        {"screen=540x960", {"screen=540x960"}},
        {"  a=1\tb=2 \r", {"a=1", "b=2"}},
        {"a\v\fb\n\nc", {"a", "b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(climbWords(c.text), c.words) << '"' << c.text << '"';
}

TEST(ClimbHeaderText, ASpacedOutHeaderReadsAsTheGamesOwn) {
    const std::string own =
        "# seed 7\n# version 1.0.0+0\n# climb screen=768x1024 sensitivity=25.5 fade=0.25 built=action\n"
        "# carry level1=10 level2=01 items=4 cursors=1,2,3,4,5 move=RL little=L gravity=0,-0.8\n0 tilt 0.1\n";
    const std::string spaced =
        "# seed 7\n# version 1.0.0+0\n# climb \tscreen=768x1024   sensitivity=25.5\tfade=0.25 built=action \r\n"
        "# carry  level1=10\tlevel2=01 items=4  cursors=1,2,3,4,5 move=RL\t\tlittle=L gravity=0,-0.8\t\n"
        "0 tilt 0.1\n";
    ClimbRecording a, b;
    std::string error;
    ASSERT_TRUE(parseClimbRecording(own, a, error)) << error;
    ASSERT_TRUE(parseClimbRecording(spaced, b, error)) << error;
    EXPECT_EQ(b.setup.screenWidth, 768);
    EXPECT_EQ(b.setup.screenHeight, 1024);
    EXPECT_EQ(b.setup.sensitivity, 25.5f);
    EXPECT_EQ(b.setup.fadeSeconds, 0.25f);
    EXPECT_TRUE(b.setup.builtInAction);
    EXPECT_EQ(b.setup.carry.format(), a.setup.carry.format());
    EXPECT_EQ(b.setup.carry.littleDirections, "L");
    EXPECT_EQ(b.setup.carry.gravityY, -0.8f);
}

}  // namespace
