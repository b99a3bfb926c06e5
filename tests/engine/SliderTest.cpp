/*
 * Checks a slider through the values it reports, the quads it draws and simulated touches. The
 * fixture writes three pictures to a temporary folder, builds the slider from them and collects
 * reported values in a list. Touch tests call show() first, which fixes the slider on the screen,
 * so that a touch at x stands for the value 15 + 45 × (x - 100) / 300.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/assets/ImageCodec.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "tests/engine/UiTestSupport.h"

using namespace sprig;
using bop42test::ui::touchDown;
using bop42test::ui::touchMove;
using bop42test::ui::touchUp;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. The cast makes the
// byte count a size_t product instead of an int one.
std::string writeImage(const std::filesystem::path& dir, const std::string& name, int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 200);
    const std::string path = (dir / name).string();
    std::string reason;
    EXPECT_TRUE(writePng(path, image, reason)) << reason;
    return path;
}

// A 300 × 20 track and progress picture and a 40 × 40 thumb, ranged 15..60 as the sensitivity slider is.
class SliderTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("bop42-slider-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        track = writeImage(dir, "track.png", 300, 20);
        progress = writeImage(dir, "progress.png", 300, 20);
        thumb = writeImage(dir, "thumb.png", 40, 40);
        slider = Slider::create(track, progress, thumb);
        ASSERT_NE(slider, nullptr);
        slider->setMinimumValue(15);
        slider->setMaximumValue(60);
        // Installed after the range is set, so the list holds only reports from here on.
        slider->setValueChangedCallback([this](Slider* s) { reported.push_back(s->getValue()); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    // Puts the slider in a running scene with its left end at x = 100 and its centre line at y = 500.
    void show() {
        Scene* scene = Scene::create();
        // The position is that of the centre: 250 less half the width of 300 gives 100.
        slider->setPosition(250, 500);
        scene->addChild(slider);
        runScene(scene);
    }

    std::filesystem::path dir;
    std::string track, progress, thumb;
    Slider* slider = nullptr;
    std::vector<float> reported;
};

TEST_F(SliderTest, SettingTheValueClampsItAndReportsEveryTime) {
    EXPECT_EQ(slider->getContentSize(), Size(300, 20));
    EXPECT_EQ(slider->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(slider->getValue(), 15);  // the range moved the value in without a report
    EXPECT_TRUE(reported.empty());

    slider->setValue(80);
    slider->setValue(60);
    slider->setValue(-3);
    slider->setValue(40);
    // 80 and -3 are held to the ends of the range, and setting 60 twice reports it twice.
    EXPECT_EQ(reported, (std::vector<float>{60, 60, 15, 40}));
    EXPECT_FLOAT_EQ(slider->getMinimumValue(), 15);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 60);
}

TEST_F(SliderTest, TheThumbAndTheProgressFollowTheValue) {
    // (37.5 - 15) / 45 is 0.5, which puts the thumb at 150 of 300; its y of 10 is half the track's
    // height.
    slider->setValue(37.5f);  // half way
    EXPECT_FLOAT_EQ(slider->getThumb()->getPositionX(), 150);
    EXPECT_FLOAT_EQ(slider->getThumb()->getPositionY(), 10);

    // With the anchor in the corner, the quads start at x = 0 under the identity transform.
    slider->setAnchorPoint(Vec2(0, 0));
    RenderList list;
    slider->visit(list, AffineTransform(), 1.0f);
    ASSERT_EQ(list.quads.size(), 3u);  // track, progress, thumb
    const RenderQuad& bar = list.quads[1];
    EXPECT_FLOAT_EQ(bar.corners[0].x, 0);
    EXPECT_FLOAT_EQ(bar.corners[1].x, 150);
    // The texture ends half way too, so the picture is cut off and not squeezed.
    EXPECT_FLOAT_EQ(bar.corners[1].u, 0.5f);

    // Quads are appended by visit, so the old ones must go before counting again.
    list.quads.clear();
    slider->setValue(15);  // nothing of the progress picture shows
    slider->visit(list, AffineTransform(), 1.0f);
    EXPECT_EQ(list.quads.size(), 2u);
}

TEST_F(SliderTest, DraggingTheThumbReportsTheValueContinuously) {
    show();
    slider->setValue(15);
    reported.clear();
    touchDown(100, 500);  // on the thumb, at the left end: grabbing it reports nothing
    EXPECT_TRUE(reported.empty());
    // Only x counts during a drag; the changing y has no effect. 15 + 45 × 0.2 is 24.
    touchMove(160, 505);  // a fifth of the track
    touchMove(250, 480);  // half
    touchMove(1000, 500);  // past the end
    // Lifting the finger where it last moved adds no further report.
    touchUp(1000, 500);
    EXPECT_EQ(reported, (std::vector<float>{24, 37.5f, 60}));
    EXPECT_FLOAT_EQ(slider->getValue(), 60);
}

TEST_F(SliderTest, ATapOnTheTrackJumpsThereAndTouchesElsewhereAreIgnored) {
    show();
    // 240 of 300 is 0.8, and 15 + 45 × 0.8 is 51.
    touchDown(340, 500);  // 80 % of the way along
    touchUp(340, 500);
    EXPECT_EQ(reported, (std::vector<float>{51}));
    touchDown(250, 600);  // above the slider
    touchMove(100, 600);
    touchUp(100, 600);
    EXPECT_EQ(reported.size(), 1u);
    // The same tap that worked above must do nothing on a hidden slider.
    slider->setVisible(false);
    touchDown(340, 500);
    touchUp(340, 500);
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(SliderTest, AMissingImageGivesNoSlider) {
    // One missing picture is enough to get null, and the failure is also noted in the Director.
    EXPECT_EQ(Slider::create(track, (dir / "missing.png").string(), thumb), nullptr);
    EXPECT_TRUE(Director::getInstance()->hasResourceError());
}

}  // namespace
