// The title drawn on large phone screens is the same picture as at the design size, only finer: brought
// back down to the design size it matches, region by region. A picture broken into shifted strips, a gap
// between neighbouring pieces or a misplaced piece leaves a region that does not.
#include <gtest/gtest.h>

#include <string>

#include "PictureComparison.h"
#include "ProgramRun.h"
#include "engine/assets/ImageCodec.h"

namespace {

class WholePictures : public e2e::ProgramTest {
protected:
    sprig::Image titleAt(const std::string& size) {
        const std::string file = "title-" + size + ".png";
        const e2e::Outcome o =
            run("--headless --seed 7 --frames 61 --data-dir data --size " + size + " --screenshot 60:" + file);
        EXPECT_EQ(o.status, 0) << o.err;
        const std::string png = read(path(file));
        sprig::Image image;
        std::string error;
        EXPECT_TRUE(sprig::decodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image, error))
            << size << ": " << error;
        return image;
    }
};

TEST_F(WholePictures, TheTitleOnLargePhonesMatchesTheTitleAtDesignSize) {
    // 640 x 1138 is the design area of a 9:16 phone at one pixel per unit.
    const sprig::Image design = titleAt("640x1138");
    ASSERT_EQ(design.width, 640);
    for (const char* size : {"720x1280", "1080x1920"}) {
        SCOPED_TRACE(size);
        const sprig::Image large = titleAt(size);
        ASSERT_FALSE(large.empty());
        const sprig::Image down = e2e::shrunk(large, design.width, design.height);
        // Resampling leaves about 10-17 along outlines; a strip shifted by a few pixels leaves 100.
        EXPECT_LT(e2e::worstBlockDifference(design, down, 16), 32.0);
    }
}

}  // namespace
