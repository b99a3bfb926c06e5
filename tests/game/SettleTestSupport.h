#pragma once
// What the screen tests share: a store file of their own, the game's atlases, and a quiet game record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/AppAssets.h"
#include "App/AppCommon.h"
#include "BuildSettings.h"
#include "Game/Utils/GameGlobal.h"
#include "engine/app/FileUtils.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/KeyValueStore.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Utils/GameSound.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace screens {

// Points the shared store at a fresh file for the life of the object.
class TempStore {
public:
    TempStore() : previous_(sprig::KeyValueStore::getInstance().file()) {
        char pattern[] = "/tmp/bop42-screens-XXXXXX";
        const char* dir = mkdtemp(pattern);
        dir_ = dir ? dir : "/tmp";
        file_ = dir_ + "/store.sqlite";
        sprig::KeyValueStore::getInstance().open(file_);
    }
    ~TempStore() {
        sprig::KeyValueStore::getInstance().close();
        std::error_code ec;
        if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ec);
        // The shared store goes back to the file it used before, opened on next use.
        sprig::KeyValueStore::setInstanceFile(previous_);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    sprig::KeyValueStore& store() { return sprig::KeyValueStore::getInstance(); }
    const std::string& file() const { return file_; }
    // Closes and reopens the same file: what the next start of the game reads.
    void reopen() {
        sprig::KeyValueStore::getInstance().close();
        sprig::KeyValueStore::getInstance().open(file_);
    }

private:
    std::string previous_;
    std::string dir_;
    std::string file_;
};

// The shipped atlases and pictures, resolved through the game's own search paths.
inline void loadGameResources() {
    const char* root = std::getenv("BOP42_RESOURCES");
    sprig::FileUtils::getInstance().setAssetRoot(root ? root : BOP42_SOURCE_RESOURCES);
    AppCommon::resetResPath(AppCommonResPathDefault);
    sprig::AtlasKeyring::setKeyPart(0, BOP42_ATLAS_KEY0);
    sprig::AtlasKeyring::setKeyPart(1, BOP42_ATLAS_KEY1);
    sprig::AtlasKeyring::setKeyPart(2, BOP42_ATLAS_KEY2);
    sprig::AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3);
    auto& frames = sprig::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("JumpGame/GameUI.plist", "JumpGame/GameUI.pvr.ccz");
    AppAssets::loadPlay();  // the other atlases and the pictures, as the desktop's start loads them
}

// The record's back-pointers outlive the scenes of earlier tests; screens built alone must not see them.
inline void forgetGameScene() {
    GameGlobal* global = Singleton<GameGlobal>::instance();
    global->objectsLayer = nullptr;
    global->mainLayer = nullptr;
    global->controlLayer = nullptr;
}

// Writes a board straight into the store: places 1..3 as (score, name).
struct StoredPlace {
    int score;
    const char* name;
};

inline void writeBoard(const std::vector<StoredPlace>& places, int lastScore = -1) {
    static constexpr const char* kScoreKeys[3] = {"FirstScoreKey", "SecondScoreKey", "ThirdScoreKey"};
    static constexpr const char* kNameKeys[3] = {"FirstNameKey", "SecondNameKey", "ThirdNameKey"};
    auto& store = sprig::KeyValueStore::getInstance();
    int i = 0;
    for (const StoredPlace& p : places) {
        store.setIntegerForKey(kScoreKeys[i], p.score);
        store.setStringForKey(kNameKeys[i], p.name);
        ++i;
    }
    if (lastScore >= 0) store.setIntegerForKey("LastScoreKey", lastScore);
}

using Board = std::vector<std::pair<int, std::string>>;

inline Board readBoard() { return Singleton<GameGlobal>::instance()->getAllScoreWithName(); }

// Every screen test: its own store, sounds on, the game's pictures, no stale game scene.
class ScreensTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        store_ = std::make_unique<TempStore>();
        playMusicValue = true;
        playEffectValue = true;
        loadGameResources();
        forgetGameScene();
        TotalScore = 0;
    }
    void TearDown() override {
        EngineTest::TearDown();
        forgetGameScene();
        store_.reset();
    }

    // A running game scene, one frame in.
    GameMainLayer* startGame() {
        runScene(GameMainLayer::createScene());
        step(1);
        return Singleton<GameGlobal>::instance()->mainLayer;
    }
    // A running scene holding only `layer`.
    template <class T>
    T* show(T* layer) {
        auto* scene = sprig::Scene::create();
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }
    static void send(const sprig::InputEvent& event) { sprig::Director::getInstance()->handleInput(event); }
    void tap(float x, float y) {
        sprig::InputEvent event;
        event.type = sprig::InputType::TouchDown;
        event.x = x;
        event.y = y;
        send(event);
        step(1);
        event.type = sprig::InputType::TouchUp;
        send(event);
        step(1);
    }
    void pressBack() {
        sprig::InputEvent down;
        down.type = sprig::InputType::KeyDown;
        down.key = sprig::KeyCode::Back;
        sprig::InputEvent up;
        up.type = sprig::InputType::KeyUp;
        up.key = sprig::KeyCode::Back;
        send(down);
        send(up);
        step(1);
    }
    sprig::RecordingAudio& audio() { return bop42test::platform().recordingAudio(); }
    TempStore& temp() { return *store_; }

    static int countChildrenWithTag(const sprig::Node* parent, int tag) {
        int n = 0;
        for (const sprig::Node* child : parent->getChildren()) n += child->getTag() == tag ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<TempStore> store_;
};

}  // namespace screens
