#pragma once
// Shared set-up for the world's tests: the real atlases and search paths, a fixed clock, sounds on,
// a private key-value store, and helpers to start a game scene and to force the next random draw.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "App/AppCommon.h"
#include "BuildSettings.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/base/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

namespace worldtest {

inline void useGameResources() {
    const char* env = std::getenv("BOP42_RESOURCES");
    sprig::FileUtils::getInstance().setAssetRoot(env ? env : BOP42_SOURCE_RESOURCES);
    AppCommon::resetResPath(AppCommonResPathDefault);
    sprig::AtlasKeyring::setKeyPart(0, BOP42_ATLAS_KEY0);
    sprig::AtlasKeyring::setKeyPart(1, BOP42_ATLAS_KEY1);
    sprig::AtlasKeyring::setKeyPart(2, BOP42_ATLAS_KEY2);
    sprig::AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3);
    sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/GameObject.plist",
                                                                   "JumpGame/GameObject.pvr.ccz");
}

// Sets the state of the lrand48 generator so that its next value is exactly `value` (below 2^31).
inline void forceNextLrand48(long value) {
    constexpr std::uint64_t kMask = (std::uint64_t(1) << 48) - 1;
    constexpr std::uint64_t a = 0x5DEECE66Dull;
    constexpr std::uint64_t c = 0xB;
    // The inverse of a modulo 2^48, by Newton's iteration (a is odd).
    std::uint64_t inverse = a;
    for (int i = 0; i < 6; ++i) inverse = (inverse * (2 - a * inverse)) & kMask;
    const std::uint64_t next = (static_cast<std::uint64_t>(value) << 17) & kMask;
    const std::uint64_t state = ((next - c) * inverse) & kMask;
    unsigned short words[3] = {static_cast<unsigned short>(state & 0xFFFF),
                               static_cast<unsigned short>((state >> 16) & 0xFFFF),
                               static_cast<unsigned short>((state >> 32) & 0xFFFF)};
    seed48(words);
}

inline GameGlobal* global() { return Singleton<GameGlobal>::instance(); }

class WorldTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sprig::KeyValueStore::setInstanceFile((scratch_ / "store.sqlite").string());
        sprig::KeyValueStore::getInstance().deleteValueForKey("HeroXFactorKey");
        sprig::WallClock::setFixed(7);
        playMusicValue = true;
        playEffectValue = true;
        useGameResources();
        _level1.assign(std::begin(level1), std::end(level1));
        _level2.assign(std::begin(level2), std::end(level2));
        _allEatItemType.assign(std::begin(allEatItemType), std::end(allEatItemType));
    }
    void TearDown() override {
        EngineTest::TearDown();
        sprig::WallClock::useSystem();
        _level1.assign(std::begin(level1), std::end(level1));
        _level2.assign(std::begin(level2), std::end(level2));
        _allEatItemType.assign(std::begin(allEatItemType), std::end(allEatItemType));
        // The test's store goes with its folder; the tests after it get the test program's store back.
        sprig::KeyValueStore::getInstance().close();
        sprig::KeyValueStore::setInstanceFile(sprig::FileUtils::getInstance().getWritablePath() + "store.sqlite");
    }

    // A running game scene; returns its world layer (not yet ticked).
    GameObjectsLayer* startGame() {
        // The previous run's scene ends first, as it does on the way through the blank scene.
        if (sprig::Director::getInstance()->getRunningScene()) sprig::Director::getInstance()->reset();
        runScene(GameMainLayer::createScene());
        return global()->objectsLayer;
    }

    bop42test::ScratchDir scratch_{"bop42-world-"};
};

}  // namespace worldtest
