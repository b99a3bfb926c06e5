// The text-request rules every backend shares: the font name's style words, the size in pixels, the box
// in whole pixels, where a line starts, and the largest label picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/common/TextLayout.h"

namespace {

using sprig::TextRequest;

// Style words count only at the end of the name, in any order and letter case, with trailing
// spaces ignored. At least a space must stand before one: "Bold" alone stays a family, while "
// Bold" is a style with an empty family, which becomes sans-serif.
TEST(TextLayout, StyleWordsEndTheFamilyName) {
    const struct {
        const char* name;
        const char* family;
        bool bold, italic;
    } rows[] = {
        {"Arial", "Arial", false, false},
        {"Helvetica Neue Bold", "Helvetica Neue", true, false},
        {"Helvetica Neue bold italic  ", "Helvetica Neue", true, true},
        {"Times Oblique Bold", "Times", true, true},
        {"Bold Sans", "Bold Sans", false, false},  // a style word inside the name is the name's
        {"Bold", "Bold", false, false},
        {" Bold", "sans-serif", true, false},
        {"", "sans-serif", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const sprig::FontQuery q = sprig::parseFontName(row.name);
        EXPECT_EQ(q.family, row.family);
        EXPECT_EQ(q.bold, row.bold);
        EXPECT_EQ(q.italic, row.italic);
    }
}

TEST(TextLayout, SizesInPixels) {
    // A box side is multiplied by the scale and rounded up, so 320 x 48 at 1.6875 gives 540 x 81
    // and 100.2 gives 101. The font size is scaled but not rounded, only held between 1 and 1024:
    // 900 at scale 2 would be 1800 and becomes 1024. A box side of 0 stays 0, and a scale of 0
    // counts as 1.
    const struct {
        const char* what;
        float fontSize, boxWidth, boxHeight, scale;
        float pixelSize;
        int boxW, boxH;
    } rows[] = {
        {"design size at scale 1", 24, 100, 30, 1, 24, 100, 30},
        {"the font is not rounded", 25, 0, 0, 1.5f, 37.5f, 0, 0},
        {"a box rounds up", 10, 100.2f, 33.34f, 1, 10, 101, 34},
        {"float noise is not a pixel more", 10, 100.005f, 0, 1, 10, 100, 0},
        {"scaled boxes", 12, 320, 48, 1.6875f, 20.25f, 540, 81},
        {"no scale is scale 1", 12, 50, 0, 0, 12, 50, 0},
        {"the smallest font", 0.2f, 0, 0, 1, 1, 0, 0},
        {"the largest font", 900, 0, 0, 2, 1024, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TextRequest request;
        // The line break is a CR LF pair in every row, so each one also checks that the layout's
        // text keeps only the LF.
        request.text = "a\r\nb";
        request.fontSize = row.fontSize;
        request.boxWidth = row.boxWidth;
        request.boxHeight = row.boxHeight;
        request.scale = row.scale;
        const sprig::TextLayout layout = sprig::layoutText(request);
        EXPECT_FLOAT_EQ(layout.pixelSize, row.pixelSize);
        EXPECT_EQ(layout.boxWidth, row.boxW);
        EXPECT_EQ(layout.boxHeight, row.boxH);
        EXPECT_EQ(layout.text, "a\nb");
    }
    // An excess of 0.009 is dropped as noise, while 0.02 already costs another pixel. Zero gives 1
    // here, unlike a box side of 0 in the layout rows above.
    EXPECT_EQ(sprig::wholePixels(20.009), 20);
    EXPECT_EQ(sprig::wholePixels(20.02), 21);
    EXPECT_EQ(sprig::wholePixels(0), 1) << "a picture has at least one pixel a side";
}

// The free space is 100 - 41 = 59: alignment 0 puts none of it before the line, 1 half and 2 all.
// For the line of 120 it is -20, so half of it starts the line at -10.
TEST(TextLayout, LinesStartWhereTheAlignmentPutsThem) {
    EXPECT_EQ(sprig::alignedStart(0, 100, 41), 0);
    EXPECT_EQ(sprig::alignedStart(1, 100, 41), 29);  // floor(59 / 2)
    EXPECT_EQ(sprig::alignedStart(2, 100, 41), 59);
    EXPECT_EQ(sprig::alignedStart(1, 100, 120), -10) << "a line wider than its box overhangs both sides";
}

TEST(TextLayout, NoLabelPictureBeyondTheLargestSide) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it is reset before this test returns.
    sprig::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // The limit itself still fits and must log nothing, since the comparison below allows only the
    // line for 8193.
    EXPECT_TRUE(sprig::textPictureFits(8192, 8192));
    EXPECT_FALSE(sprig::textPictureFits(8193, 10));
    sprig::resetLogSink();
    EXPECT_EQ(lines, std::vector<std::string>{"TEXTURE: a label of 8193x10 pixels is too large; not drawn"});
}

// Only a pixel with no coverage at all takes the ink; an edge pixel keeps the colour it was drawn in.
TEST(TextLayout, OnlyClearPixelsTakeTheInk) {
    sprig::Image picture;
    picture.width = 3;
    picture.height = 1;
    // Three RGBA pixels with alpha 0, 1 and 255. The first takes the ink's colour but keeps alpha
    // 0, so it stays invisible; alpha 1 is already enough to be left alone.
    picture.rgba = {0, 0, 0, 0, 200, 100, 50, 1, 10, 20, 30, 255};
    sprig::inkClearPixels(picture, sprig::Color3B(7, 8, 9));
    EXPECT_EQ(picture.rgba, (std::vector<std::uint8_t>{7, 8, 9, 0, 200, 100, 50, 1, 10, 20, 30, 255}));
}

}  // namespace
