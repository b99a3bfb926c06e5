// The copy of the art a screen reads: the density that fits the frame's pixels per design unit, its
// file beside the design-size one, and frames that keep their design-unit sizes whichever copy is read.
// A copy that does not fit its frame list is refused with the file named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/app/Director.h"
#include "engine/assets/FrameList.h"
#include "engine/assets/ImageCodec.h"
#include "engine/scene/ArtDensity.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/EngineFixture.h"

namespace {

using sprig::artDensityFileName;
using sprig::fittingArtDensity;

TEST(ArtDensity, TheSmallestCopyThatIsNotMagnifiedMuchFitsTheFrame) {
    struct Case {
        float pixelsPerUnit;
        int density;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.0f, 1},     // 640 wide: the design size
        {1.05f, 1},    // 672 wide: 5% magnification stays sharp
        {1.125f, 2},   // 720 wide
        {1.2f, 2},     // 768 wide
        {1.6875f, 2},  // 1080 wide
        {2.1f, 2},     // 1344 wide
        {2.25f, 3},    // 1440 wide
        {3.5f, 3},     // wider than any copy: the sharpest there is
        {0.5f, 1},     // a frame smaller than the design
        {0.0f, 1},     {-2.0f, 1}, {nan, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(fittingArtDensity(c.pixelsPerUnit), c.density) << c.pixelsPerUnit;
    EXPECT_EQ(fittingArtDensity(2.25f, 2), 2);  // only two copies ship
    EXPECT_EQ(fittingArtDensity(2.25f, 0), 1);
}

TEST(ArtDensity, ACopysFileSitsBesideTheDesignSizeOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"JumpGame/GameUI.pvr.ccz", "JumpGame/GameUI@2x.pvr.ccz"},
        {"JumpGame/bg.png", "JumpGame/bg@2x.png"},
        {"/a.b/c/atlas.png", "/a.b/c/atlas@2x.png"},  // a dot in a directory is no extension
        {"noext", "noext@2x"},
    };
    for (const auto& [name, copy] : cases) {
        EXPECT_EQ(artDensityFileName(name, 2), copy);
        EXPECT_EQ(artDensityFileName(name, 1), name);
    }
    EXPECT_EQ(artDensityFileName("JumpGame/bg.png", 3), "JumpGame/bg@3x.png");
}

// An 8 x 8 atlas of two frames, "left.png" and "right.png", 4 x 8 units each; copies at 2x are 16 x 16.
class ArtCopyTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("bop42-density-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        writePicture("atlas.png", 8, 8);
        sprig::FrameList list;
        list.textureFileName = "atlas.png";
        list.textureSize = sprig::Size(8, 8);
        for (const char* name : {"left.png", "right.png"}) {
            sprig::FrameListEntry e;
            e.name = name;
            e.rect = sprig::Rect(name[0] == 'l' ? 0 : 4, 0, 4, 8);
            e.sourceSize = sprig::Size(4, 8);
            list.frames.push_back(e);
        }
        std::ofstream(path("atlas.plist")) << sprig::writeFrameList(list);
    }
    void TearDown() override {
        sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
        sprig::TextureCache::getInstance().removeAllTextures();
        sprig::TextureCache::getInstance().setArtDensity(1);
        sprig::Director::getInstance()->clearResourceErrors();
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    std::string path(const std::string& file) const { return (dir_ / file).string(); }
    void writePicture(const std::string& file, int width, int height) {
        sprig::Image picture;
        picture.width = width;
        picture.height = height;
        picture.rgba.assign(static_cast<std::size_t>(width) * height * 4, 200);
        std::string reason;
        ASSERT_TRUE(sprig::writePng(path(file), picture, reason)) << reason;
    }
    bool load() { return sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile(path("atlas.plist"), path("atlas.png")); }
    std::string firstError() const {
        const auto& errors = sprig::Director::getInstance()->getResourceErrors();
        return errors.empty() ? std::string() : errors.front();
    }

    std::filesystem::path dir_;
};

TEST_F(ArtCopyTest, TheChosenCopyIsReadAndFramesKeepTheirDesignSizes) {
    writePicture("atlas@2x.png", 16, 16);
    for (int density : {1, 2, 3}) {  // 3: no 3x copy ships, so the 2x one is read
        SCOPED_TRACE(density);
        sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
        sprig::TextureCache::getInstance().removeAllTextures();
        sprig::TextureCache::getInstance().setArtDensity(density);
        ASSERT_TRUE(load()) << firstError();
        sprig::Sprite* right = sprig::Sprite::createWithSpriteFrameName("right.png");
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(right->getContentSize(), sprig::Size(4, 8));
        const sprig::Texture2D* texture = right->getSpriteFrame()->getTexture();
        EXPECT_EQ(texture->getDensity(), density == 1 ? 1 : 2);
        EXPECT_EQ(texture->getPixelsWide(), density == 1 ? 8 : 16);
        EXPECT_EQ(texture->getContentSize(), sprig::Size(8, 8));
        EXPECT_EQ(right->getSpriteFrame()->getRect(), sprig::Rect(4, 0, 4, 8));
    }
    EXPECT_FALSE(sprig::Director::getInstance()->hasResourceError());
}

TEST_F(ArtCopyTest, ACopyTooLargeForTheDeviceGivesWayToTheOneBelow) {
    writePicture("atlas@2x.png", 16, 16);
    writePicture("atlas@3x.png", 24, 24);
    sprig::TextureCache::getInstance().setArtDensity(3);
    bop42test::platform().setMaxTextureSide(16);
    const bool loaded = load();
    bop42test::platform().setMaxTextureSide(0);
    ASSERT_TRUE(loaded) << firstError();
    sprig::Sprite* left = sprig::Sprite::createWithSpriteFrameName("left.png");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getSpriteFrame()->getTexture()->getDensity(), 2);
    EXPECT_EQ(left->getContentSize(), sprig::Size(4, 8));
    EXPECT_FALSE(sprig::Director::getInstance()->hasResourceError());

    // Not even the design-size copy fits: that is an error, named.
    sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
    sprig::TextureCache::getInstance().removeAllTextures();
    bop42test::platform().setMaxTextureSide(4);
    EXPECT_FALSE(load());
    bop42test::platform().setMaxTextureSide(0);
    EXPECT_NE(firstError().find("TEXTURE: cannot create a texture for " + path("atlas.png")), std::string::npos)
        << firstError();
}

TEST_F(ArtCopyTest, ACopyThatDoesNotFitItsFrameListIsRefusedByName) {
    struct Case {
        int width, height;
        const char* says;
    };
    const Case cases[] = {
        {15, 16, "15x16 is no 2x copy of a picture"},              // not a whole number of units
        {16, 32, "covers 8x16 design units, but " },               // a copy of another atlas
    };
    sprig::TextureCache::getInstance().setArtDensity(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
        sprig::TextureCache::getInstance().removeAllTextures();
        sprig::Director::getInstance()->clearResourceErrors();
        writePicture("atlas@2x.png", c.width, c.height);
        EXPECT_FALSE(load());
        EXPECT_NE(firstError().find(c.says), std::string::npos) << firstError();
        EXPECT_NE(firstError().find("atlas@2x.png"), std::string::npos) << firstError();
        EXPECT_FALSE(sprig::SpriteFrameCache::getInstance().hasFrame("left.png"));
    }
}

// A browser decodes the pictures itself and the engine takes its copy instead of decoding the file: the
// size and density rules are the same, and a file the platform holds no copy of is decoded as before.
TEST_F(ArtCopyTest, APictureThePlatformDecodedIsTakenUnderTheSameRules) {
    struct Case {
        const char* what;
        bool fileDamaged;                 // the file's bytes are no picture
        int decodedWidth, decodedHeight;  // 0: the platform holds no copy
        bool loads;
        const char* says;
    };
    const Case cases[] = {
        {"the platform's copy: the file is not decoded", true, 16, 16, true, ""},
        {"no copy: the file is decoded", false, 0, 0, true, ""},
        {"no copy of a damaged file: named", true, 0, 0, false, "not a picture this engine reads"},
        {"a copy that is no whole 2x picture", false, 16, 15, false, "16x15 is no 2x copy of a picture"},
    };
    sprig::TextureCache::getInstance().setArtDensity(2);
    const std::string file = path("atlas@2x.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
        sprig::TextureCache::getInstance().removeAllTextures();
        sprig::Director::getInstance()->clearResourceErrors();
        if (c.fileDamaged) std::ofstream(file, std::ios::binary | std::ios::trunc) << "no picture at all";
        else writePicture("atlas@2x.png", 16, 16);
        if (c.decodedWidth > 0) bop42test::platform().setDecodedPicture(file, c.decodedWidth, c.decodedHeight);
        EXPECT_EQ(load(), c.loads) << firstError();
        EXPECT_FALSE(bop42test::platform().holdsDecodedPicture(file)) << "the platform's copy was not taken";
        if (c.loads) {
            const sprig::Texture2D* texture = sprig::TextureCache::getInstance().getTextureForKey(path("atlas.png"));
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getDensity(), 2);
            EXPECT_EQ(texture->getPixelsWide(), 16);
            EXPECT_FALSE(sprig::Director::getInstance()->hasResourceError()) << firstError();
        } else {
            EXPECT_NE(firstError().find(c.says), std::string::npos) << firstError();
            EXPECT_NE(firstError().find(file), std::string::npos) << firstError();
        }
    }
}

}  // namespace
