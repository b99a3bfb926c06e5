// An atlas's frame list is read and parsed once: asking for the atlas again (every screen that needs it
// does) takes the frames from what was parsed, putting back only those that were dropped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Director.h"
#include "engine/assets/FrameList.h"
#include "engine/assets/ImageCodec.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/EngineFixture.h"

namespace {

using sprig::SpriteFrameCache;

class SpriteFrameCacheTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("bop42-frames-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        sprig::Image picture;
        picture.width = picture.height = 8;
        picture.rgba.assign(8 * 8 * 4, 200);
        std::string reason;
        ASSERT_TRUE(sprig::writePng(texture(), picture, reason)) << reason;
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
        std::ofstream(plist()) << sprig::writeFrameList(list);
    }
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        sprig::TextureCache::getInstance().removeAllTextures();
        sprig::Director::getInstance()->clearResourceErrors();
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    std::string plist() const { return (dir_ / "atlas.plist").string(); }
    std::string texture() const { return (dir_ / "atlas.png").string(); }

    std::filesystem::path dir_;
};

TEST_F(SpriteFrameCacheTest, AListIsParsedOnceAndDroppedFramesComeBackFromIt) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist(), texture()));
    sprig::RefPtr<sprig::SpriteFrame> left(cache.getSpriteFrameByName("left.png"));
    ASSERT_NE(left.get(), nullptr);
    ASSERT_TRUE(cache.hasFrame("right.png"));

    // The file changes on disk: a list already parsed is not read again, and frames still loaded stay.
    std::ofstream(plist(), std::ios::trunc) << "not a frame list";
    EXPECT_TRUE(cache.addSpriteFramesWithFile(plist(), texture()));
    EXPECT_EQ(cache.getSpriteFrameByName("left.png"), left.get());

    // Frames nobody uses are dropped; asking again puts them back from the parsed list.
    sprig::AutoreleasePool::current().clear();  // as at the end of a frame
    cache.removeUnusedSpriteFrames();
    EXPECT_FALSE(cache.hasFrame("right.png"));
    EXPECT_TRUE(cache.addSpriteFramesWithFile(plist(), texture()));
    EXPECT_TRUE(cache.hasFrame("right.png"));
    EXPECT_EQ(cache.getSpriteFrameByName("left.png"), left.get());
    EXPECT_FALSE(sprig::Director::getInstance()->hasResourceError());

    // Dropping everything forgets the parsed lists too: now the damaged file is read, and named.
    left = nullptr;
    cache.removeSpriteFrames();
    EXPECT_FALSE(cache.addSpriteFramesWithFile(plist(), texture()));
    ASSERT_TRUE(sprig::Director::getInstance()->hasResourceError());
    EXPECT_NE(sprig::Director::getInstance()->getResourceErrors().front().find("ATLAS: " + plist()),
              std::string::npos);
}

}  // namespace
