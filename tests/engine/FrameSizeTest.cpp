// The frame sizes every backend opens, and the words it refuses the others with.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/common/FrameSize.h"

TEST(FrameSize, EachSideFromOneToTheLargestTexture) {
    const struct {
        int w, h;
        bool opens;
    } cases[] = {
        {1, 1, true}, {640, 960, true}, {16384, 16384, true}, {0, 960, false},
        {640, 0, false}, {-640, 960, false}, {16385, 960, false}, {640, 16385, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::string error;
        EXPECT_EQ(sprig::checkFrameSize(c.w, c.h, error), c.opens);
        EXPECT_EQ(error, c.opens ? "" : "bad frame size " + std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}
