#pragma once
// Shared by the tests of the front screens (title, settings, tutorial) and the string registry: the real
// assets, a store of its own for every test, the string table, and input helpers.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "App/AppAssets.h"
#include "App/AppCommon.h"
#include "App/AppLocalStrings.h"
#include "BuildSettings.h"
#include "Game/Utils/GameSound.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"

namespace fronttest {

// An application object, so that the device language comes from the platform as in a real run.
class DeviceApp : public sprig::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class FrontTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* resources = std::getenv("BOP42_RESOURCES");
        sprig::FileUtils::getInstance().setAssetRoot(resources ? resources : BOP42_SOURCE_RESOURCES);
        AppCommon::resetResPath(AppCommonResPathDefault);
        AppAssets::loadPlay();  // as the desktop's start does: a move from the title never waits there

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("bop42-front-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        sprig::KeyValueStore::setInstanceFile((dir_ / "store.sqlite").string());

        bop42test::platform().setLanguage("en");
        AppLocalStrings::init();
        qo::QoCCResourceString::shared()->setUserLang("en");
        playMusicValue = true;
        playEffectValue = true;
    }

    void TearDown() override {
        EngineTest::TearDown();
        sprig::KeyValueStore::getInstance().close();
        std::filesystem::remove_all(dir_);
        sprig::Director::getInstance()->setAccelerometerEnabled(false);
    }

    sprig::KeyValueStore& store() { return sprig::KeyValueStore::getInstance(); }
    sprig::RecordingAudio& audio() { return bop42test::platform().recordingAudio(); }

    // A finger down and up at (x, y), one frame each.
    void tap(float x, float y) {
        press(sprig::InputType::TouchDown, x, y);
        step(1);
        press(sprig::InputType::TouchUp, x, y);
        step(1);
    }
    void press(sprig::InputType type, float x, float y) {
        sprig::InputEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        sprig::Director::getInstance()->handleInput(event);
    }
    void releaseBackKey() {
        for (auto type : {sprig::InputType::KeyDown, sprig::InputType::KeyUp}) {
            sprig::InputEvent event;
            event.type = type;
            event.key = sprig::KeyCode::Back;
            sprig::Director::getInstance()->handleInput(event);
            step(1);
        }
    }

    // Runs a scene holding `layer` and lets it enter.
    template <class T>
    T* show(T* layer) {
        sprig::Scene* scene = sprig::Scene::create();
        scene->addChild(layer);
        runScene(scene);
        step(1);
        return layer;
    }

    // The root layer of the running scene, as a T (null when it is something else).
    template <class T>
    T* runningLayer() {
        sprig::Scene* scene = sprig::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

private:
    std::filesystem::path dir_;
};

}  // namespace fronttest
