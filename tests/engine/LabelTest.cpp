#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace sprig;

namespace {

class LabelTest : public bop42test::EngineTest {};

// The null platform measures half the font size per ASCII character, the size per other character,
// and 1.25 × the size per line, in whole pixels.
TEST_F(LabelTest, SizeFollowsTheTextIncludingChineseAndLineBreaks) {
    struct Case { const char* text; Size size; } cases[] = {
        {"0", {15, 38}}, {"1846", {60, 38}}, {"分数", {60, 38}}, {"ab\nabcd", {60, 75}}, {"", {0, 0}},
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithSystemFont(c.text, "Helvetica Neue", 30);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
    }
    Label* label = Label::createWithSystemFont("0", "Arial", 30);
    label->setString("123");
    EXPECT_EQ(label->getContentSize().width, 45);
}

// A score ticking up keeps its picture's size: its new digits go into the texture it has instead of a
// new upload each time, while a text of another size gets a texture of its own.
TEST_F(LabelTest, ANewTextOfTheSameSizeIsWrittenIntoTheSameTexture) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithSystemFont("120", "Arial", 30);
    scene->addChild(label);
    runScene(scene);
    Director::getInstance()->stepFrame(true);
    const TextureId first = Director::getInstance()->getRenderList().quads.at(0).texture;
    const TextureId created = bop42test::platform().texturesCreated();
    const int updated = bop42test::platform().texturesUpdated();
    struct Case { const char* text; bool sameTexture; } cases[] = {{"121", true}, {"999", true}, {"1000", false}};
    for (const Case& c : cases) {
        label->setString(c.text);
        Director::getInstance()->stepFrame(true);
        const TextureId now = Director::getInstance()->getRenderList().quads.at(0).texture;
        EXPECT_EQ(now == first, c.sameTexture) << c.text;
    }
    EXPECT_EQ(bop42test::platform().texturesUpdated() - updated, 2);
    EXPECT_EQ(bop42test::platform().texturesCreated() - created, 1u);
}

TEST_F(LabelTest, AShadowIsDrawnFirstAndOffset) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithSystemFont("Hi", "Arial", 20);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    scene->addChild(label);
    runScene(scene);
    Director::getInstance()->stepFrame(true);
    ASSERT_EQ(Director::getInstance()->getRenderList().quads.size(), 1u);
    label->enableShadow(Color4B(0, 0, 0, 128), Vec2(2, -2));
    Director::getInstance()->stepFrame(true);
    const auto& quads = Director::getInstance()->getRenderList().quads;
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].r, 0);
    EXPECT_EQ(quads[0].a, 128);
    EXPECT_FLOAT_EQ(quads[0].corners[0].x, 102);
    EXPECT_FLOAT_EQ(quads[0].corners[0].y, 98);
    EXPECT_EQ(quads[1].r, 255);
    EXPECT_FLOAT_EQ(quads[1].corners[0].x, 100);
}

// A text wider than the label's room is drawn in the largest font size that fits; one that fits, or a
// label with a box of its own, keeps its size. (Null platform: "W" is half the size wide.)
TEST_F(LabelTest, ALongTextShrinksToItsFitWidth) {
    struct Case {
        const char* text;
        float fitWidth;
        Size box;
        float drawnSize;
    } cases[] = {
        {"WWWWWWWW", 100, Size::ZERO, 25},    // 8 × 15 = 120 at 30
        {"张三李四王五赵六", 160, Size::ZERO, 20},  // 8 × 30 = 240 at 30
        {"Zoe", 100, Size::ZERO, 30},         // 45: fits as it is
        {"WWWWWWWW", 0, Size::ZERO, 30},      // no limit
        {"WWWWWWWW", 100, Size(200, 40), 30},  // a box is the label's own width
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithSystemFont(c.text, "Arial", 30, c.box);
        label->setFitWidth(c.fitWidth);
        EXPECT_FLOAT_EQ(label->getDrawnFontSize(), c.drawnSize) << c.text << " in " << c.fitWidth;
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 30) << c.text;
        if (c.fitWidth > 0 && c.box.width == 0) {
            EXPECT_LE(label->getContentSize().width, c.fitWidth) << c.text;
        }
    }
    // The room is kept as the text changes.
    Label* label = Label::createWithSystemFont("Zoe", "Arial", 30);
    label->setFitWidth(100);
    label->setString("WWWWWWWWWW");
    EXPECT_FLOAT_EQ(label->getDrawnFontSize(), 20);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 100);
    label->setString("Zoe");
    EXPECT_FLOAT_EQ(label->getDrawnFontSize(), 30);
}

// The colour is drawn into the text's picture (emoji keep their own colours), so the quad is not tinted
// again, and a new colour is a new picture.
TEST_F(LabelTest, TheColourIsInThePictureNotATint) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithSystemFont("Ann", "Arial", 20);
    scene->addChild(label);
    runScene(scene);
    label->setTextColor(Color4B(51, 51, 51, 255));
    Director::getInstance()->stepFrame(true);
    const auto& quads = Director::getInstance()->getRenderList().quads;
    ASSERT_EQ(quads.size(), 1u);
    const TextureId grey = quads[0].texture;
    EXPECT_EQ(quads[0].r, 255);
    EXPECT_EQ(quads[0].g, 255);
    EXPECT_EQ(quads[0].b, 255);
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(quads[0].texture, grey) << "the same colour keeps its picture";
    const int rewritten = bop42test::platform().texturesUpdated();
    label->setColor(Color3B(200, 0, 0));
    Director::getInstance()->stepFrame(true);
    ASSERT_EQ(quads.size(), 1u);
    // Drawn again: a new texture, or new pixels written into the one it had.
    EXPECT_TRUE(quads[0].texture != grey || bop42test::platform().texturesUpdated() > rewritten);
    EXPECT_EQ(quads[0].r, 255);
}

}  // namespace
