// Every picture and sound the game asks for is shipped, resolves through the game's search paths, and the
// atlases open with this build's key. The tables name what each screen loads from which atlas: the title
// and the settings screen only have the UI atlas, the game scene has the object and settlement atlases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/EngineFixture.h"

using namespace sprig;

namespace {

// SetUp hands these folders to FileUtils, and every lookup below goes through them. That is why
// the tests can name a sound as plain button.wav and a picture as JumpGame/bg.png without saying
// which folder holds it.
const std::vector<std::string> kSearchPaths = {"app_ios", "app_android", "image", "image/quit",
                                               "sound", "image/tplfw", "sound/tplfw"};

// One atlas and the frame names it must hold. The same plist and texture names serve every art
// density; the density set on TextureCache picks the copy.
struct Atlas {
    const char* plist;
    const char* texture;
    std::vector<std::string> frames;
};

// Kept apart because both the object atlas and the UI atlas must carry these frames; atlases()
// appends them to each list.
const std::vector<std::string> kHeroFrames = {"heroJumpWithMouth.png", "heroJump.png", "heroDropWithMouth.png",
                                              "heroDrop.png", "heroCircleWithMouth.png", "heroCircle.png"};

// A name may stand in more than one list: string.png, settleBoard.png and small42.png are expected
// in both the settlement and the UI atlas, recordFlag.png in both the object and the UI atlas. A
// check of one atlas must therefore not be answered by frames left from another.
std::vector<Atlas> atlases() {
    std::vector<std::string> object = {
        "normalBoard.png", "blankBoard.png", "boardLeft.png", "boardRight.png", "moveBoard.png", "smoke.png",
        "cloudBoard0.png", "cloudBoard1.png", "mushroom0.png", "mushroom1.png", "mushroom2.png", "crab0.png",
        "crab1.png", "bird0.png", "bird1.png", "bird2.png", "smallMouth.png", "itemBg.png", "dragonFlyItem.png",
        "wingItem.png", "defenceBall.png", "dragonFlyColumn.png", "dragonFlyLeaf.png", "wing.png", "wing1.png",
        "wingIcon.png", "topBg.png", "pauseMenu.png", "itemCircle.png", "continue.png", "restart.png", "backMenu.png",
        "exitIcon.png", "downArrow.png", "recordFlag.png"};
    object.insert(object.end(), kHeroFrames.begin(), kHeroFrames.end());
    std::vector<std::string> settle = {"string.png", "rotateLight.png", "balloon.png", "balloonEye.png",
                                       "score-en.png", "score-zh.png", "settleBoard.png", "small42.png",
                                       "enterNameDialog.png", "comfirmBtn-en.png", "comfirmBtn-zh.png",
                                       "closeBtn.png", "editBg.png"};
    std::vector<std::string> ui = {
        "title42.png", "titleMouth.png", "startTitle.png", "boardTitle.png", "string.png", "settingsTitle.png",
        "four.png", "two.png", "b_bop.png", "o_bop.png", "p_bop.png", "bop-zh.png", "ok-zh.png",
        "settingBoard.png", "gameVersion.png", "Icon-120.png", "settleBoard.png", "accelerometerIcon.png",
        "musicIcon.png", "effectIcon.png", "LanguageIcon.png", "SuggestIcon.png", "EvaluationIcon.png",
        "onSwitchBg.png", "offSwitchBg.png", "switchItem.png", "settingBack.png", "small42.png", "recordFlag.png"};
    ui.insert(ui.end(), kHeroFrames.begin(), kHeroFrames.end());
    return {{"JumpGame/GameObject.plist", "JumpGame/GameObject.pvr.ccz", object},
            {"JumpGame/SettleLayer.plist", "JumpGame/SettleLayer.pvr.ccz", settle},
            {"JumpGame/GameUI.plist", "JumpGame/GameUI.pvr.ccz", ui}};
}

class ShippedAssetsTest : public bop42test::EngineTest {
protected:
    // BOP42_RESOURCES, when set, points the tests at another resource tree; otherwise the path
    // built in from BuildSettings.h is used. Root, search paths and key must all be in place
    // before a test opens its first atlas.
    void SetUp() override {
        EngineTest::SetUp();
        const char* root = std::getenv("BOP42_RESOURCES");
        files().setAssetRoot(root ? root : BOP42_SOURCE_RESOURCES);
        files().setSearchPaths(kSearchPaths);
        // The keyring is static and outlives a test, so all four parts are set again each time.
        // This also undoes the changed part that AnotherKeyIsRefusedByName leaves behind.
        AtlasKeyring::setKeyPart(0, BOP42_ATLAS_KEY0);
        AtlasKeyring::setKeyPart(1, BOP42_ATLAS_KEY1);
        AtlasKeyring::setKeyPart(2, BOP42_ATLAS_KEY2);
        AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3);
    }
    // The caches are singletons, so what one test loads would be seen by the next. The density
    // goes back to 1 because the 2x and 3x test ends at 3, and other tests here count on
    // design-size art.
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        TextureCache::getInstance().setArtDensity(1);
        EngineTest::TearDown();
    }
    static FileUtils& files() { return FileUtils::getInstance(); }
};

TEST_F(ShippedAssetsTest, EveryAtlasOpensWithTheBuildKeyAndHoldsItsFrames) {
    for (const Atlas& atlas : atlases()) {
        // Emptied before each atlas: otherwise heroJump.png from GameObject would pass the check
        // for GameUI even if GameUI lacked it.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas.plist, atlas.texture)) << atlas.plist;
        for (const std::string& frame : atlas.frames) {
            // EXPECT, not ASSERT, so one run lists every missing frame; an atlas that doesn't open
            // ends the test at once.
            EXPECT_TRUE(SpriteFrameCache::getInstance().hasFrame(frame)) << frame << " in " << atlas.plist;
        }
    }
    EXPECT_FALSE(Director::getInstance()->hasResourceError());
}

// The sharper copies open as the design-size art does, hold the same frames at the same design sizes,
// and every picture with outlines has them; the soft skies and the glow ship at the design size only.
TEST_F(ShippedAssetsTest, EveryCopyAt2xAnd3xOpensWithTheSameFramesAndSizes) {
    // The design sizes to compare with, taken while the density is still 1. The map is keyed by
    // frame name alone, so a name found in two atlases has one entry and must have one size.
    std::map<std::string, Size> designSizes;
    for (const Atlas& atlas : atlases()) {
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas.plist, atlas.texture)) << atlas.plist;
        for (const std::string& frame : atlas.frames)
            designSizes[frame] = SpriteFrameCache::getInstance().getSpriteFrameByName(frame)->getOriginalSize();
    }
    const std::pair<const char*, bool> pictures[] = {  // and whether it has sharper copies
        {"JumpGame/bg.png", true},           {"JumpGame/accelerateTip.png", true}, {"JumpGame/arrowKeyTip.png", true},
        {"JumpGame/sliderTrack.png", true},  {"JumpGame/sliderProgress.png", true}, {"JumpGame/sliderThumb.png", true},
        {"JumpGame/bg0.png", false},         {"JumpGame/bg1.png", false},         {"JumpGame/bg2.png", false},
        {"JumpGame/light.png", false},
    };
    std::map<std::string, Size> pictureSizes;
    for (const auto& [picture, sharp] : pictures)
        pictureSizes[picture] = TextureCache::getInstance().addImage(picture)->getContentSize();
    // Both caches are emptied before the density changes, so that the loads below read the copies
    // for the new density instead of returning what is already cached.
    for (int density : {2, 3}) {
        SCOPED_TRACE(density);
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        TextureCache::getInstance().setArtDensity(density);
        for (const Atlas& atlas : atlases()) {
            ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas.plist, atlas.texture))
                << atlas.plist;
            for (const std::string& frame : atlas.frames) {
                sprig::SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
                ASSERT_NE(f, nullptr) << frame;
                // The size check alone would not notice a design-size atlas loaded in place of a
                // sharper one, since the sizes are meant to be equal. The texture's density tells
                // them apart.
                EXPECT_EQ(f->getTexture()->getDensity(), density) << frame;
                EXPECT_EQ(f->getOriginalSize(), designSizes[frame]) << frame;
            }
        }
        for (const auto& [picture, sharp] : pictures) {
            Texture2D* t = TextureCache::getInstance().addImage(picture);
            ASSERT_NE(t, nullptr) << picture;
            // At density 3, bg.png must report 3 while bg0.png stays at 1. A picture marked false
            // fails here if a sharper copy of it is picked up.
            EXPECT_EQ(t->getDensity(), sharp ? density : 1) << picture;
            EXPECT_EQ(t->getContentSize(), pictureSizes[picture]) << picture;
        }
    }
    EXPECT_FALSE(Director::getInstance()->hasResourceError());
}

TEST_F(ShippedAssetsTest, AnotherKeyIsRefusedByName) {
    bop42test::LogCapture log;
    // Flipping the lowest bit gives a different key whatever the build's value is, and shows that
    // a single wrong bit in one part is enough for a refusal.
    AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3 ^ 1u);
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/GameUI.plist",
                                                                         "JumpGame/GameUI.pvr.ccz"));
    // The refusal must say which file failed and why, not just return false.
    EXPECT_TRUE(log.contains("GameUI.pvr.ccz"));
    EXPECT_TRUE(log.contains("wrong key or damaged file"));
}

// The asset build seals with a nonce drawn from the pixels, so opening a shipped atlas and sealing its
// pixels again must give the shipped file byte for byte: a change of cipher, digest or layout shows here
// before it ships atlases an older game cannot open.
TEST_F(ShippedAssetsTest, EveryAtlasSealsAgainToItsShippedBytes) {
    const AtlasKey key = AtlasKeyring::current();
    for (const char* name : {"GameObject", "GameUI", "SettleLayer"}) {
        for (const char* density : {"", "@2x", "@3x"}) {
            const std::string path = files().fullPathForFilename(std::string("JumpGame/") + name + density + ".pvr.ccz");
            SCOPED_TRACE(path);
            std::ifstream in(path, std::ios::binary);
            ASSERT_TRUE(in) << "cannot open";
            // istreambuf_iterator takes the bytes as they are; istream_iterator would skip those
            // that look like white space.
            const std::vector<std::uint8_t> shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            Image image;
            std::string error;
            ASSERT_TRUE(decodeAtlasContainer(shipped.data(), shipped.size(), key, image, error)) << error;
            std::vector<std::uint8_t> sealed;
            // The nonce is worked out from the decoded image, not copied from the shipped file, so
            // a change in how it is derived fails the comparison too.
            ASSERT_TRUE(encodeAtlasContainer(image, key, atlasNonceFor(image), sealed, error)) << error;
            // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of bytes
            // from both vectors. Equal sizes in the message mean the contents differ.
            EXPECT_TRUE(sealed == shipped) << "sealed again to " << sealed.size() << " bytes, shipped " << shipped.size();
        }
    }
}

TEST_F(ShippedAssetsTest, ImageFilesAndSoundsResolve) {
    const char* names[] = {
        "JumpGame/bg.png", "JumpGame/bg0.png", "JumpGame/bg1.png", "JumpGame/bg2.png", "JumpGame/light.png",
        "JumpGame/accelerateTip.png", "JumpGame/sliderTrack.png", "JumpGame/sliderProgress.png",
        "JumpGame/sliderThumb.png", "JumpGame/arrowKeyTip.png", "game_bg.mp3", "home_bg.mp3", "score_bg.wav", "start_game.wav", "button.wav",
        "crabEffect.wav", "bird.wav", "normalBoard.wav", "mushroom.wav", "monsterDie.wav", "cloudBoard.wav",
        "confirmScore.wav", "defenceBall.wav", "die.wav", "dragonFly.wav", "mouthOut.wav", "wing.wav", "square.wav"};
    // An empty path means the name was not found. Sounds are only looked up here, not decoded.
    for (const char* name : names) EXPECT_FALSE(files().fullPathForFilename(name).empty()) << name;
    // For these three pictures the file must also load, which a path alone doesn't show.
    for (const char* image : {"JumpGame/bg0.png", "JumpGame/light.png", "JumpGame/sliderThumb.png"}) {
        EXPECT_NE(TextureCache::getInstance().addImage(image), nullptr) << image;
    }
}

TEST_F(ShippedAssetsTest, BackgroundsAreFullWidthAndTall) {
    for (const char* bg : {"JumpGame/bg.png", "JumpGame/bg0.png", "JumpGame/bg1.png", "JumpGame/bg2.png"}) {
        Texture2D* t = TextureCache::getInstance().addImage(bg);
        ASSERT_NE(t, nullptr) << bg;
        // These are real pixels, not the content size, so the test depends on density 1: bg.png
        // has sharper copies and would be larger at 2 or 3.
        EXPECT_EQ(t->getPixelsWide(), 640) << bg;
        EXPECT_EQ(t->getPixelsHigh(), 960) << bg;
    }
}

}  // namespace
