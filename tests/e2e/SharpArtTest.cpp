// The art on large phones is drawn for their pixels: a run's title, play and settlement screens at
// 1080 x 2400 and 1440 x 3200 show nearly as many steep edge steps per row (at least four fifths) as
// the same screens at the design size, where every picture is drawn one pixel per unit (the soft skies,
// made flat, left out). Art magnified from the design-size copy (what a screen reads when the sharper
// copies are taken away) shows about half as many, or fewer. Taking the copies away changes nothing
// else: the run's dump is the same to the byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BuildSettings.h"
#include "ProgramRun.h"
#include "engine/assets/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
    const char* size;
    const char* designSize;  // 640 wide at one pixel per unit, the same design height
};

const Shape kShapes[] = {{"1080x2400", "640x1423"}, {"1440x3200", "640x1423"}};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.size; }

// The screens looked at: the title, a run climbing, the settlement screen after the fall.
const int kFrames[] = {59, 300, 2999};

std::string at(int frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }

// Steps of more than 60 in green between neighbours in a row, per row (every third row): an outline
// drawn for the screen steps from ink to fill within a pixel; one magnified 2.25 times spreads the step
// over two or three pixels, none of them steep.
double steepStepsPerRow(const sprig::Image& image) {
    long steps = 0, rows = 0;
    for (int y = 0; y < image.height; y += 3, ++rows) {
        for (int x = 0; x + 1 < image.width; ++x) {
            const int a = image.pixel(x, y)[1], b = image.pixel(x + 1, y)[1];
            if (std::abs(a - b) > 60) ++steps;
        }
    }
    return rows ? static_cast<double>(steps) / rows : 0;
}

class SharpArt : public e2e::ProgramTest, public ::testing::WithParamInterface<Shape> {
protected:
    // A player through the tutorial once at `size`, then into a game tilted hard until the hero falls;
    // screenshots of kFrames and the dump, named after `tag`.
    void play(const std::string& size, double height, const std::string& assets, const std::string& tag) {
        std::string tutorial = at(60, "tap 210 " + std::to_string(height - 40)) + at(900, "tilt -0.8") +
                               at(960, "tilt 0");
        for (int k = 0; k < 15; ++k) tutorial += at(1800 + 24 * k, "tap 320 " + std::to_string(height * 3 / 4 + 60));
        tutorial += at(3100, "tap 540 100");
        std::ofstream(path("tutorial.txt"), std::ios::trunc) << tutorial;
        fs::remove_all(path("data-" + tag));
        const std::string common = " --headless --seed 5 --size " + size + " --assets '" + assets + "' --data-dir data-" + tag;
        e2e::Outcome o = run(common + " --input tutorial.txt --frames 3300");
        ASSERT_EQ(o.status, 0) << o.err;
        std::ofstream(path("game.txt"), std::ios::trunc)
            << at(60, "tap 210 " + std::to_string(height - 40)) << at(400, "tilt 0.8");
        std::string shots;
        for (int f : kFrames) shots += " --screenshot " + std::to_string(f) + ":" + tag + std::to_string(f) + ".png";
        o = run(common + " --input game.txt --frames 3000 --dump " + tag + ".json" + shots);
        ASSERT_EQ(o.status, 0) << o.err;
    }
    sprig::Image shot(const std::string& tag, int frame) {
        const std::string png = read(path(tag + std::to_string(frame) + ".png"));
        sprig::Image image;
        std::string error;
        EXPECT_TRUE(sprig::decodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image, error))
            << tag << frame << ": " << error;
        return image;
    }
};

TEST_P(SharpArt, LargeScreensShowEdgesAsSharpAsTheDesignSizeAndTheSameWorld) {
    const Shape& shape = GetParam();
    const char* shipped = std::getenv("BOP42_RESOURCES");
    const fs::path source = shipped ? shipped : BOP42_SOURCE_RESOURCES;
    // The skies and glows ship at the design size only: they hold no outline, but their soft clouds would
    // count as blurred edges. Here they are one flat colour, so only the pictures with outlines and the
    // text are measured.
    const fs::path sharp = path("sharp-assets");
    fs::copy(source, sharp, fs::copy_options::recursive);
    for (const char* soft : {"bg0.png", "bg1.png", "bg2.png", "light.png"}) {
        const fs::path file = sharp / "image" / "JumpGame" / soft;
        sprig::Image flat;
        std::string error;
        const std::string bytes = read(file);
        ASSERT_TRUE(sprig::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), flat, error))
            << soft << ": " << error;
        for (std::size_t i = 0; i < flat.rgba.size(); i += 4) {
            flat.rgba[i] = 120, flat.rgba[i + 1] = 190, flat.rgba[i + 2] = 240;
        }
        ASSERT_TRUE(sprig::writePng(file.string(), flat, error)) << soft << ": " << error;
    }
    // The same assets with only the design-size copies.
    const fs::path plain = path("plain-assets");
    fs::copy(sharp, plain, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(plain))
        if (entry.path().filename().string().find('@') != std::string::npos) fs::remove(entry.path());

    const double height = 1423;  // both shapes are 9:20
    play(shape.designSize, height, sharp.string(), "design");
    play(shape.size, height, sharp.string(), "sharp");
    play(shape.size, height, plain.string(), "plain");
    if (HasFatalFailure()) return;
    EXPECT_EQ(read(path("sharp.json")), read(path("plain.json"))) << "the copies changed the world";
    EXPECT_NE(read(path("sharp.json")).find("GameSettleLayer"), std::string::npos) << "the run never ended";

    for (int frame : kFrames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const double design = steepStepsPerRow(shot("design", frame));
        const double sharp = steepStepsPerRow(shot("sharp", frame));
        const double plainSteps = steepStepsPerRow(shot("plain", frame));
        // The figures, for docs/performance.md: --gtest_output=xml lists them.
        const std::string at = std::to_string(frame);
        RecordProperty("design" + at, std::to_string(design));
        RecordProperty("sharp" + at, std::to_string(sharp));
        RecordProperty("magnified" + at, std::to_string(plainSteps));
        EXPECT_GT(sharp, 0.8 * design) << "design " << design << ", sharp " << sharp;
        EXPECT_LT(plainSteps, 0.7 * design) << "design " << design << ", magnified " << plainSteps;
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, SharpArt, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string("Size") + (info.param.size[0] == '1' && info.param.size[1] == '0'
                                                               ? "1080_2400"
                                                               : "1440_3200");
                         });

}  // namespace
