// The program started on a copy of the shipped assets with one thing damaged or missing. An atlas or a
// picture that cannot be used stops the start before the first scene, with status 3 and a line naming
// the file; a missing sound is named and the game plays on without it. Never a signal, never a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "ProgramRun.h"
#include "engine/assets/AtlasContainer.h"
#include "support/JsonReader.h"

namespace fs = std::filesystem;

namespace {

using Damage = std::function<void(const fs::path& assets)>;

struct AssetCase {
    const char* name;
    Damage damage;
    int status;            // 3: stopped before the first scene; 0: played on
    const char* message;   // a fragment of the line that names the file
    const char* size = "640x960";  // the frame, which picks the copy of the art that is read
};

const fs::path kPictures = fs::path("image") / "JumpGame";

void truncate(const fs::path& file, std::uintmax_t keep) { fs::resize_file(file, keep); }

void flipByte(const fs::path& file, std::size_t at) {
    std::string bytes = e2e::ProgramTest::read(file);
    bytes.at(at) = static_cast<char>(bytes[at] ^ 0x5A);
    e2e::ProgramTest::write(file, bytes);
}

// Opens an atlas with the build's key and seals it again under another one.
void resealWithAnotherKey(const fs::path& file) {
    const std::string bytes = e2e::ProgramTest::read(file);
    sprig::AtlasKey key;
    key.parts[0] = BOP42_ATLAS_KEY0;
    key.parts[1] = BOP42_ATLAS_KEY1;
    key.parts[2] = BOP42_ATLAS_KEY2;
    key.parts[3] = BOP42_ATLAS_KEY3;
    sprig::Image image;
    std::string error;
    ASSERT_TRUE(sprig::decodeAtlasContainer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), key,
                                            image, error))
        << error;
    key.parts[3] ^= 1;
    std::vector<std::uint8_t> sealed;
    ASSERT_TRUE(sprig::encodeAtlasContainer(image, key, sealed, error)) << error;
    e2e::ProgramTest::write(file, std::string(sealed.begin(), sealed.end()));
}

const AssetCase kAssetCases[] = {
    // Atlases: the one the title draws from, and the ones only a game draws from.
    {"TruncatedInterfaceAtlas", [](const fs::path& a) { truncate(a / kPictures / "GameUI.pvr.ccz", 3000); }, 3,
     "ATLAS: %A/image/JumpGame/GameUI.pvr.ccz: truncated"},
    {"TruncatedGameAtlas", [](const fs::path& a) { truncate(a / kPictures / "GameObject.pvr.ccz", 40); }, 3,
     "ATLAS: %A/image/JumpGame/GameObject.pvr.ccz: truncated"},
    {"AtlasSealedWithAnotherKey", [](const fs::path& a) { resealWithAnotherKey(a / kPictures / "SettleLayer.pvr.ccz"); },
     3, "ATLAS: %A/image/JumpGame/SettleLayer.pvr.ccz: wrong key or damaged file"},
    {"AtlasWithAFlippedTagByte",
     [](const fs::path& a) { flipByte(a / kPictures / "GameUI.pvr.ccz", sprig::kAtlasHeaderSize + 12 + 3); }, 3,
     "ATLAS: %A/image/JumpGame/GameUI.pvr.ccz: wrong key or damaged file"},
    {"FrameListThatIsNotXml",
     [](const fs::path& a) { e2e::ProgramTest::write(a / kPictures / "GameObject.plist", "<plist><dict><key>frames"); }, 3,
     "ATLAS: %A/image/JumpGame/GameObject.plist: not valid XML"},
    {"FrameListWhoseTextureIsMissing", [](const fs::path& a) { fs::remove(a / kPictures / "SettleLayer.pvr.ccz"); }, 3,
     "JumpGame/SettleLayer.pvr.ccz not found"},
    // Whole pictures: the title's background, one of the game's, the tutorial's, a damaged one.
    {"MissingTitleBackground", [](const fs::path& a) { fs::remove(a / kPictures / "bg.png"); }, 3,
     "IMAGE: JumpGame/bg.png not found"},
    {"MissingGameBackground", [](const fs::path& a) { fs::remove(a / kPictures / "bg1.png"); }, 3,
     "IMAGE: JumpGame/bg1.png not found"},
    {"MissingTutorialPicture", [](const fs::path& a) { fs::remove(a / kPictures / "accelerateTip.png"); }, 3,
     "IMAGE: JumpGame/accelerateTip.png not found"},
    {"TruncatedSliderPicture", [](const fs::path& a) { truncate(a / kPictures / "sliderThumb.png", 60); }, 3,
     "IMAGE: %A/image/JumpGame/sliderThumb.png: cannot decode"},
    // The sharper copies of the art, read on larger frames, are checked as the design-size ones are; a copy
    // that does not ship is replaced by the best one below it.
    {"TruncatedInterfaceAtlasAt2x", [](const fs::path& a) { truncate(a / kPictures / "GameUI@2x.pvr.ccz", 3000); }, 3,
     "ATLAS: %A/image/JumpGame/GameUI@2x.pvr.ccz: truncated", "1080x2400"},
    {"AtlasAt3xSealedWithAnotherKey",
     [](const fs::path& a) { resealWithAnotherKey(a / kPictures / "SettleLayer@3x.pvr.ccz"); }, 3,
     "ATLAS: %A/image/JumpGame/SettleLayer@3x.pvr.ccz: wrong key or damaged file", "1440x3200"},
    {"AtlasAt2xOfAnotherDensity",
     [](const fs::path& a) {
         fs::copy_file(a / kPictures / "GameObject@3x.pvr.ccz", a / kPictures / "GameObject@2x.pvr.ccz",
                       fs::copy_options::overwrite_existing);
     },
     3, "ATLAS: JumpGame/GameObject@2x.pvr.ccz covers ", "1080x2400"},  // 3/2 of the listed size
    {"TruncatedTitleBackgroundAt3x", [](const fs::path& a) { truncate(a / kPictures / "bg@3x.png", 60); }, 3,
     "IMAGE: %A/image/JumpGame/bg@3x.png: cannot decode", "1440x3200"},
    {"MissingAtlasAt3x", [](const fs::path& a) { fs::remove(a / kPictures / "GameUI@3x.pvr.ccz"); }, 0,
     "IMAGE: JumpGame/GameUI.pvr.ccz has no 3x copy; reading the 2x one", "1440x2160"},  // the design's shape
    // Sounds: the game goes on without them.
    {"MissingLandingSound", [](const fs::path& a) { fs::remove(a / "sound" / "normalBoard.wav"); }, 0,
     "AUDIO: sound normalBoard.wav not found in the search paths; going on without it"},
    {"MissingGameMusic", [](const fs::path& a) { fs::remove(a / "sound" / "game_bg.mp3"); }, 0,
     "AUDIO: sound game_bg.mp3 not found in the search paths; going on without it"},
};

void PrintTo(const AssetCase& c, std::ostream* os) { *os << c.name; }

class DamagedAssets : public e2e::ProgramTest, public ::testing::WithParamInterface<AssetCase> {};

TEST_P(DamagedAssets, NameTheFileAndStopBeforeTheFirstSceneOrPlayOnWithout) {
    const AssetCase& c = GetParam();
    const char* shipped = std::getenv("BOP42_RESOURCES");
    const fs::path source = shipped ? shipped : BOP42_SOURCE_RESOURCES;
    const fs::path assets = path("assets");
    fs::copy(source, assets, fs::copy_options::recursive);
    c.damage(assets);
    if (HasFatalFailure()) return;

    std::string world = e2e::kWorldRun;
    world.replace(world.find("640x960"), 7, c.size);
    const std::string play = world + " --input '" + e2e::worldScript() + "' --assets '" +
                             assets.string() + "' --data-dir data --dump d.json";
    const e2e::Outcome o = run(play);
    ASSERT_FALSE(o.timedOut) << "the run hung\n" << o.err;
    ASSERT_EQ(o.signal, 0) << o.err;
    EXPECT_EQ(o.status, c.status) << o.err;

    std::string message = c.message;
    if (const auto at = message.find("%A"); at != std::string::npos) message.replace(at, 2, assets.string());
    EXPECT_TRUE(o.mentions(message)) << "expected: " << message << "\n" << o.err;

    if (c.status == 3) {
        // Stopped before the first scene: no screen was built, and the reason is the program's last word.
        EXPECT_FALSE(o.mentions("language:")) << o.err;
        const auto last = o.linesStartingWith("bop42: ");
        ASSERT_EQ(last.size(), 1u) << o.err;
        EXPECT_NE(last[0].find(message), std::string::npos) << last[0];
    } else {
        // Played on: a whole game, scored.
        const bop42test::JsonValue dump = bop42test::JsonReader::parse(read(path("d.json")));
        EXPECT_EQ(dump.at("scene").string, "GameMainLayer");
        EXPECT_NE(dump.at("store").find("FirstScoreKey"), nullptr) << o.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, DamagedAssets, ::testing::ValuesIn(kAssetCases),
                         [](const ::testing::TestParamInfo<AssetCase>& info) { return std::string(info.param.name); });

}  // namespace
