// The sky column: its order, its recycling and the pictures of the final fall.
#include <gtest/gtest.h>

#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameBackGroundLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "SettleTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"

namespace {

class BackgroundTest : public screens::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        GameMainLayer* main = startGame();
        bg_ = main->getBackgroundLayer();
        world_ = main->getObjectsLayer();
        ASSERT_NE(bg_, nullptr);
        ASSERT_NE(world_, nullptr);
        world_->pauseGame();  // the hero stays where the test puts it
    }
    std::vector<int> columnTags() const {
        std::vector<int> tags;
        for (sprig::Sprite* s : bg_->getColumn()) tags.push_back(s->getTag());
        return tags;
    }
    // Puts the hero high enough for the bottom picture to go round.
    void climbFarAbove() { world_->getHero()->setPositionY(1.0e6f); }
    // Each picture of the column sits directly on the one below it.
    void expectStacked() const {
        const auto& column = bg_->getColumn();
        for (std::size_t i = 1; i < column.size(); ++i) {
            EXPECT_FLOAT_EQ(column[i]->getPositionY(),
                            column[i - 1]->getPositionY() + column[i - 1]->getContentSize().height)
                << "picture " << i;
        }
    }

    GameBackGroundLayer* bg_ = nullptr;
    GameObjectsLayer* world_ = nullptr;
};

TEST_F(BackgroundTest, ColumnStartsBg0Bg1Bg2WhateverThePreviousRunShowed) {
    EXPECT_EQ(columnTags(), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(bg_->getColumn().front()->getPositionY(), 0);
    expectStacked();

    climbFarAbove();
    bg_->updateBackGround(0.16f);
    ASSERT_EQ(columnTags(), (std::vector<int>{2, 3, 1}));

    // The next run takes the pool's pictures again, from the bottom up.
    GameMainLayer* next = startGame();
    bg_ = next->getBackgroundLayer();
    EXPECT_EQ(columnTags(), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(bg_->getColumn().front()->getPositionY(), 0);
    expectStacked();
}

TEST_F(BackgroundTest, RecyclesOnePicturePerPassInCycleOrder) {
    bop42test::LogCapture log;
    climbFarAbove();
    const std::vector<std::vector<int>> expected = {{2, 3, 1}, {3, 1, 2}, {1, 2, 3}, {2, 3, 1}};
    for (std::size_t pass = 0; pass < expected.size(); ++pass) {
        bg_->updateBackGround(0.16f);
        EXPECT_EQ(columnTags(), expected[pass]) << "pass " << pass;
        EXPECT_EQ(log.count("new bg"), static_cast<int>(pass + 1));
        expectStacked();
    }
}

TEST_F(BackgroundTest, ScheduledPassesRecycleAtMostOncePerPass) {
    bop42test::LogCapture log;
    climbFarAbove();
    step(60);  // one second: six passes of 0.16 s at the most
    const int recycled = log.count("new bg");
    EXPECT_GE(recycled, 5);
    EXPECT_LE(recycled, 6);
    expectStacked();
}

TEST_F(BackgroundTest, NoRecycleWhileTheHeroIsBelowTheMargin) {
    bop42test::LogCapture log;
    // d = (y - H/2) / 10 - (bottom top edge); just under the margin of H / 10.
    const sprig::Sprite* bottom = bg_->getColumn().front();
    const float topEdge = bottom->getPositionY() + bottom->getContentSize().height;
    world_->getHero()->setPositionY((topEdge + 96 - 1) * 10 + 480);
    bg_->updateBackGround(0.16f);
    EXPECT_EQ(log.count("new bg"), 0);
    world_->getHero()->setPositionY((topEdge + 96) * 10 + 480);
    bg_->updateBackGround(0.16f);
    EXPECT_EQ(log.count("new bg"), 1);
}

struct FallCase {
    int recycles;       // passes before the fall, to bring the wanted picture to the bottom
    int bottomTag;
    const char* first;  // the picture hung directly below the bottom one
    const char* second;
};

class FinalFallTest : public BackgroundTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FinalFallTest, HangsTwoPicturesBelowAndFadesTheVeilIn) {
    const FallCase& c = GetParam();
    climbFarAbove();
    for (int i = 0; i < c.recycles; ++i) bg_->updateBackGround(0.16f);
    world_->getHero()->setPositionY(0);
    const sprig::Sprite* bottom = bg_->getColumn().front();
    ASSERT_EQ(bottom->getTag(), c.bottomTag);

    const std::size_t before = bg_->getChildrenCount();
    bg_->addPictureIntoBottom();
    ASSERT_EQ(bg_->getChildrenCount(), before + 3);
    const auto& children = bg_->getChildren();
    auto* a = dynamic_cast<sprig::Sprite*>(children[before]);
    auto* b = dynamic_cast<sprig::Sprite*>(children[before + 1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->describeContent().find(c.first), std::string::npos) << a->describeContent();
    EXPECT_NE(b->describeContent().find(c.second), std::string::npos) << b->describeContent();
    EXPECT_FLOAT_EQ(a->getAnchorPoint().y, 1);
    EXPECT_FLOAT_EQ(a->getPositionY(), bottom->getPositionY());
    EXPECT_FLOAT_EQ(b->getPositionY(), a->getPositionY() - a->getContentSize().height);
    EXPECT_EQ(bg_->getColumn().size(), 3u);

    sprig::LayerColor* veil = bg_->getVeil();
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(children[before + 2], veil);
    EXPECT_FLOAT_EQ(veil->getPositionY(), a->getPositionY() - 2 * a->getContentSize().height);
    // No edge in the sky: the veil runs from the lower picture's foot to a screen above the column.
    const sprig::Sprite* top = bg_->getColumn().back();
    EXPECT_GE(veil->getPositionY() + veil->getContentSize().height,
              top->getPositionY() + top->getContentSize().height + 960);
    EXPECT_LE(veil->getPositionY(), b->getPositionY() - b->getContentSize().height);
    EXPECT_EQ(veil->getOpacity(), 0);
    step(30);
    EXPECT_GT(veil->getOpacity(), 0);
    EXPECT_LT(veil->getOpacity(), 51);
    step(40);
    EXPECT_EQ(veil->getOpacity(), 51);
}

const FallCase kFallCases[] = {
    {0, 1, "bg2.png", "bg1.png"},
    {1, 2, "bg0.png", "bg2.png"},
    {2, 3, "bg1.png", "bg0.png"},
};

INSTANTIATE_TEST_SUITE_P(BottomPicture, FinalFallTest, ::testing::ValuesIn(kFallCases),
                         [](const ::testing::TestParamInfo<FallCase>& info) {
                             return "Bottom" + std::to_string(info.param.bottomTag);
                         });

}  // namespace
