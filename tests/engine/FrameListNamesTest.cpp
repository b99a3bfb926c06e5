// Frame and texture names are whatever the artist's files were called: each one the writer writes must
// read back byte for byte, or the game asks the atlas for a frame it no longer has under that name.
#include "engine/assets/FrameList.h"

#include <gtest/gtest.h>

#include <string>

using namespace sprig;

namespace {

TEST(FrameListNames, AwkwardNamesReadBackExactly) {
    const std::string names[] = {
        "carriage\rreturn.png",  // a bare one is read as a line feed unless written as a reference
        "windows\r\nline.png",
        "line\nfeed.png",
        "tab\there.png",
        "  spaced  .png",
        "&amp; written out.png",
        "]]> and <![CDATA[.png",
        "名字 😀.png",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        FrameList list;
        list.textureFileName = "JumpGame/" + name;
        list.textureSize = Size(64, 64);
        list.frames = {{name, Rect(1, 2, 3, 4), false, Vec2::ZERO, Size(3, 4)}};
        FrameList back;
        std::string error;
        ASSERT_TRUE(parseFrameList(writeFrameList(list), back, error)) << error;
        ASSERT_EQ(back.frames.size(), 1u);
        EXPECT_EQ(back.frames[0].name, name);
        EXPECT_EQ(back.textureFileName, list.textureFileName);
    }
}

}  // namespace
