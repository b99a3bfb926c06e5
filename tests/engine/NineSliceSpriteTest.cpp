/*
 * Nine-slice panels are drawn straight into a render list, with no scene running, and the
 * resulting quads are compared with positions worked out by hand. Each panel gets a zero anchor
 * and is visited with a default transform, so the quad corners read directly as the panel's own
 * coordinates. Quads come row by row from the top left, which is what the indexes in the tests
 * rely on.
 */
#include "engine/scene/NineSliceSprite.h"

#include <gtest/gtest.h>

#include "engine/render/RenderList.h"
#include "support/EngineFixture.h"
#include "tests/engine/UiTestSupport.h"

using namespace sprig;

namespace {

class NineSliceSpriteTest : public bop42test::EngineTest {};

struct Box {
    float x0, y0, x1, y1;
};

// Corner 0 is the bottom left and corner 2 the top right, with y pointing up. Two opposite corners
// describe the quad fully only while it is not rotated.
Box boxOf(const RenderQuad& q) { return {q.corners[0].x, q.corners[0].y, q.corners[2].x, q.corners[2].y}; }

TEST_F(NineSliceSpriteTest, StretchingKeepsTheCornersAndStretchesTheMiddle) {
    // A 30 × 30 frame in a 120 × 60 texture: thirds are 10 pixels.
    bop42test::ui::addFrame("nine.png", 30, 30, 120, 60);
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrameName("nine.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(30, 30));
    // Without given insets, each border takes a third of the frame.
    EXPECT_EQ(panel->getCapInsets(), Rect(10, 10, 10, 10));

    panel->setPreferredSize(Size(200, 80));
    panel->setAnchorPoint(Vec2(0, 0));
    RenderList list;
    panel->visit(list, AffineTransform(), 1.0f);
    ASSERT_EQ(list.quads.size(), 9u);

    // Rows top to bottom, columns left to right.
    const Box top_left = boxOf(list.quads[0]);
    EXPECT_FLOAT_EQ(top_left.x0, 0);
    EXPECT_FLOAT_EQ(top_left.x1, 10);
    EXPECT_FLOAT_EQ(top_left.y0, 70);
    EXPECT_FLOAT_EQ(top_left.y1, 80);
    // The middle takes what the fixed borders leave: 200 - 20 = 180 wide and 80 - 20 = 60 high.
    const Box middle = boxOf(list.quads[4]);
    EXPECT_FLOAT_EQ(middle.x0, 10);
    EXPECT_FLOAT_EQ(middle.x1, 190);
    EXPECT_FLOAT_EQ(middle.y0, 10);
    EXPECT_FLOAT_EQ(middle.y1, 70);
    const Box bottom_right = boxOf(list.quads[8]);
    EXPECT_FLOAT_EQ(bottom_right.x0, 190);
    EXPECT_FLOAT_EQ(bottom_right.x1, 200);
    EXPECT_FLOAT_EQ(bottom_right.y0, 0);
    EXPECT_FLOAT_EQ(bottom_right.y1, 10);

    // The middle quad samples the frame's middle third, in texture coordinates (v = 0 at the top row).
    const RenderQuad& m = list.quads[4];
    // Here v grows downwards while y grows upwards, so the top-left corner has the smaller v.
    EXPECT_FLOAT_EQ(m.corners[3].u, 10.0f / 120);  // top-left
    EXPECT_FLOAT_EQ(m.corners[3].v, 10.0f / 60);
    EXPECT_FLOAT_EQ(m.corners[1].u, 20.0f / 120);  // bottom-right
    EXPECT_FLOAT_EQ(m.corners[1].v, 20.0f / 60);
}

// The insets rectangle marks the stretchable middle, measured from the frame's top left: 40 - 4 -
// 30 leaves 6 on the right and 20 - 2 - 10 leaves 8 at the bottom.
TEST_F(NineSliceSpriteTest, GivenInsetsAndSizesSmallerThanTheBorders) {
    bop42test::ui::addFrame("nine.png", 40, 20);
    // Borders: 4 left, 6 right, 2 top, 8 bottom.
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrameName("nine.png", Rect(4, 2, 30, 10));
    ASSERT_NE(panel, nullptr);
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setContentSize(Size(5, 100));  // narrower than left + right: both borders shrink by half
    RenderList list;
    panel->visit(list, AffineTransform(), 1.0f);
    // Borders of 4 and 6 squeezed into a width of 5 become 2 and 3, which fills it. Two columns by
    // three rows remain, so quad 4 is the bottom-left corner, not the middle.
    ASSERT_EQ(list.quads.size(), 6u);  // the middle column has no width
    EXPECT_FLOAT_EQ(boxOf(list.quads[0]).x1, 2);
    EXPECT_FLOAT_EQ(boxOf(list.quads[1]).x0, 2);
    EXPECT_FLOAT_EQ(boxOf(list.quads[1]).x1, 5);
    EXPECT_FLOAT_EQ(boxOf(list.quads[0]).y0, 98);
    EXPECT_FLOAT_EQ(boxOf(list.quads[4]).y1, 8);
}

TEST_F(NineSliceSpriteTest, MissingFrameGivesNullAndALogLine) {
    // The capture has to exist before the failing call to see its log line.
    bop42test::LogCapture log;
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrameName("noSuchFrame.png"), nullptr);
    EXPECT_TRUE(log.contains("ATLAS: no frame named noSuchFrame.png"));
}

}  // namespace
