#pragma once
// Shared set-up for the hero, board, item and monster tests: frames of the game's names with fixed sizes
// (hero 61 x 80, plain board 116 x 30, crab 60 x 40, ...), sounds resolved from the shipped resources so
// the null platform records them, a running scene for actions, and no world layer unless a test adds one.
#include <cstdlib>
#include <string>

#include "engine/app/FileUtils.h"
#include "engine/base/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "support/EngineFixture.h"

namespace actorstest {

inline void addTestFrame(const char* name, int w, int h) {
    sprig::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    sprig::Texture2D* texture = sprig::Texture2D::createWithImage(image, name);
    const sprig::Size size(static_cast<float>(w), static_cast<float>(h));
    sprig::SpriteFrame* frame =
        sprig::SpriteFrame::create(texture, sprig::Rect(0, 0, size.width, size.height), name, false, sprig::Vec2(), size);
    sprig::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

inline void registerActorFrames() {
    struct FrameSize {
        const char* name;
        int w, h;
    };
    static const FrameSize kFrames[] = {
        {"heroJumpWithMouth.png", 61, 80}, {"heroDropWithMouth.png", 61, 80}, {"heroJump.png", 61, 80},
        {"heroDrop.png", 61, 80},          {"heroCircleWithMouth.png", 70, 70}, {"heroCircle.png", 70, 70},
        {"normalBoard.png", 116, 30},      {"blankBoard.png", 116, 30},       {"boardLeft.png", 58, 30},
        {"boardRight.png", 58, 30},        {"moveBoard.png", 116, 30},        {"smoke.png", 20, 20},
        {"cloudBoard0.png", 100, 35},      {"cloudBoard1.png", 100, 35},      {"mushroom0.png", 90, 44},
        {"mushroom1.png", 90, 44},         {"mushroom2.png", 90, 44},         {"itemBg.png", 50, 50},
        {"dragonFlyItem.png", 30, 30},     {"wingItem.png", 30, 30},          {"defenceBall.png", 20, 20},
        {"crab0.png", 60, 40},             {"crab1.png", 60, 40},             {"bird0.png", 60, 40},
        {"bird1.png", 60, 40},             {"bird2.png", 60, 40},             {"dragonFlyColumn.png", 10, 40},
        {"dragonFlyLeaf.png", 40, 10},     {"wing.png", 30, 20},              {"wing1.png", 30, 20},
    };
    for (const FrameSize& f : kFrames) addTestFrame(f.name, f.w, f.h);
}

class ActorTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (const char* resources = std::getenv("BOP42_RESOURCES")) {
            sprig::FileUtils::getInstance().setAssetRoot(resources);
            sprig::FileUtils::getInstance().setSearchPaths({"sound", "image"});
        }
        registerActorFrames();
        playEffectValue = true;
        GameGlobal* global = Singleton<GameGlobal>::instance();
        global->objectsLayer = nullptr;
        global->mainLayer = nullptr;
        global->setWorldVelocity(sprig::Vec2(0.0f, -0.8f));
        scene = sprig::Scene::create();
        runScene(scene);
    }

    void TearDown() override {
        GameGlobal* global = Singleton<GameGlobal>::instance();
        global->objectsLayer = nullptr;
        global->mainLayer = nullptr;
        global->setWorldVelocity(sprig::Vec2(0.0f, -0.8f));
        EngineTest::TearDown();
    }

    static int played(const char* file) { return bop42test::platform().recordingAudio().count("playEffect", file); }

    static int stopped(unsigned int id) {
        int n = 0;
        for (const auto& call : bop42test::platform().recordingAudio().calls()) {
            if (call.what == "stopEffect" && call.id == id) ++n;
        }
        return n;
    }

    static bool soundsAvailable() { return std::getenv("BOP42_RESOURCES") != nullptr; }

    // Sounds are found only with the shipped resources (BOP42_RESOURCES, set by CTest).
    static void expectPlayed(const char* file, int times) {
        if (!soundsAvailable()) return;
        EXPECT_EQ(played(file), times) << file;
    }

    // Frames until a timer of `seconds` armed now has fired, with a little slack for the first step at t = 0.
    static int framesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f) + 2; }

    sprig::Scene* scene = nullptr;
};

}  // namespace actorstest
