// The texture table both backends keep: the refusals before an upload and their log lines, ids from 1,
// and one warning (not one a frame) for quads naming a texture that does not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/common/TextureTable.h"

namespace {

using sprig::Image;
using Table = sprig::TextureTable<std::string>;

// The pixel count is separate from the size so that a picture can claim more than it holds:
// picture(4, 4, 15) carries 60 bytes where 4 x 4 pixels need 64.
Image picture(int w, int h, std::size_t pixels) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels * 4, 255);
    return image;
}

class TextureTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        sprig::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink points at this fixture's lines, so it may not outlive the test.
    void TearDown() override { sprig::resetLogSink(); }
    std::vector<std::string> lines;
};

TEST_F(TextureTableTest, PicturesWithoutPixelsOrBeyondTheLimitAreRefusedWithTheReason) {
    const struct {
        const char* what;
        Image image;
        // A limit of 0 means none, which is why the picture 9000 pixels wide passes.
        int maxW, maxH;
        const char* line;  // null: uploaded
    } cases[] = {
        {"a picture that fits", picture(4, 2, 8), 8, 8, nullptr},
        {"no limit", picture(9000, 1, 9000), 0, 0, nullptr},
        {"empty", picture(0, 0, 0), 8, 8, "TEXTURE: cannot upload a 0x0 picture: no pixels"},
        {"fewer pixels than its size", picture(4, 4, 15), 8, 8, "TEXTURE: cannot upload a 4x4 picture: no pixels"},
        {"too wide", picture(9, 1, 9), 8, 8, "TEXTURE: cannot upload a 9x1 picture: the renderer's limit is 8x8"},
        {"too high", picture(1, 9, 9), 8, 8, "TEXTURE: cannot upload a 1x9 picture: the renderer's limit is 8x8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one log, so it is emptied for each; an accepted picture must then leave
        // it empty.
        lines.clear();
        EXPECT_EQ(Table::canUpload(c.image, c.maxW, c.maxH), c.line == nullptr);
        EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(TextureTableTest, IdsCountFromOneAndAnUnknownIdIsWarnedAboutOnce) {
    Table table;
    EXPECT_EQ(table.add("first"), 1u);
    EXPECT_EQ(table.add("second"), 2u);
    ASSERT_NE(table.find(2), nullptr);
    EXPECT_EQ(*table.find(2), "second");
    EXPECT_EQ(table.remove(1), std::optional<std::string>("first"));
    EXPECT_EQ(table.remove(1), std::nullopt);
    // Ids go on from the highest one given, not from the number of entries: only "second" is left
    // here, yet the next id is 3. A quad still holding id 1 therefore can't pick up another
    // texture.
    EXPECT_EQ(table.add("third"), 3u) << "a removed id is never handed out again";
    // Three failed lookups of the same id stand for three frames and must add up to one line. The
    // earlier find(2) and the second remove(1) must add none, as the whole log is compared.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(table.find(1), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"TEXTURE: a quad names texture 1, which does not exist; skipped"});
    int left = 0;
    table.forEach([&left](std::string&) { ++left; });
    // "second" and "third" remain; the removed entry is not visited.
    EXPECT_EQ(left, 2);
}

}  // namespace
