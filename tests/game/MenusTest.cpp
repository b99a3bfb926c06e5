// The pause menu, the exit menu and the restart through the blank scene.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Front/GameSettingLayer.h"
#include "Front/GameStartLayer.h"
#include "Game/Layers/BlankLayer.h"
#include "Game/Layers/EndGameMenuLayer.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/GamePauseLayer.h"
#include "Game/Layers/GameSettleLayer.h"
#include "SettleTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"

namespace {

// Drives the pause menu, the exit menu and the restart, mostly on real screens, with back keys,
// taps and direct calls to the button callbacks. The pause tests start a game and watch three
// things together: whether the world is paused, whether the menu is on the main layer, and which
// sounds were recorded. The exit menu tests build their own hosts, since that menu opens on
// several screens. The audio record is cleared just before the action under test, so the counts
// that follow belong to that action. Scene changes need stepped frames before the new screen can
// be looked up.
class PauseMenuTest : public screens::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        main_ = startGame();
        world_ = main_->getObjectsLayer();
        ASSERT_NE(world_, nullptr);
    }
    // Searches the main layer on each call, so null means that no pause menu is open.
    GamePauseLayer* pauseLayer() const {
        return dynamic_cast<GamePauseLayer*>(main_->getChildByTag(GamePauseLayer::kTag));
    }
    // The first child of the running scene, once any transition is over.
    template <class T>
    T* shownRoot() const {
        sprig::Scene* scene = sprig::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        // The cast gives null for a screen of another type, so callers can use this to ask which
        // screen is showing.
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    GameMainLayer* main_ = nullptr;
    GameObjectsLayer* world_ = nullptr;
};

// Continue brings the game music back however the pause came about.
struct PauseCase {
    const char* what;
    bool byButton;
    bool musicStopped;
};

// Each case opens the pause menu in its own way, and the same checks on continuing then run for
// both.
class PauseWaysTest : public PauseMenuTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseWaysTest, ContinueStartsTheGameMusicAgain) {
    const PauseCase& c = GetParam();
    audio().clear();
    if (c.byButton) {
        main_->getControlLayer()->pauseCallback(nullptr);
    } else {
        pressBack();
    }
    ASSERT_NE(pauseLayer(), nullptr);
    EXPECT_TRUE(world_->getIsPaused());
    // The pause button stops the music and the back key does not, yet continuing must start it in
    // both cases.
    EXPECT_EQ(audio().count("stopMusic") > 0, c.musicStopped);

    // Drops the sounds of pausing, so that the button and music counts below come from continuing
    // alone.
    audio().clear();
    pauseLayer()->continueCallback(nullptr);
    EXPECT_EQ(audio().count("playEffect", "button.wav"), 1);
    ASSERT_EQ(audio().count("playMusic", "game_bg.mp3"), 1);
    for (const auto& call : audio().calls()) {
        if (call.what == "playMusic") {
            // The game music has to loop, or it would fall silent partway through a long game.
            EXPECT_TRUE(call.loop);
        }
    }
    EXPECT_FALSE(world_->getIsPaused());
    EXPECT_EQ(pauseLayer(), nullptr);
}

const PauseCase kPauseCases[] = {
    {"PauseButton", true, true},
    {"BackKey", false, false},
};

INSTANTIATE_TEST_SUITE_P(Ways, PauseWaysTest, ::testing::ValuesIn(kPauseCases),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.what); });

// A second back key on the open pause menu is its continue button; a third opens one menu again.
TEST_F(PauseMenuTest, ASecondBackKeyContinuesAndNeverAddsASecondMenu) {
    pressBack();
    EXPECT_EQ(countChildrenWithTag(main_, GamePauseLayer::kTag), 1);
    EXPECT_TRUE(world_->getIsPaused());
    audio().clear();
    pressBack();
    EXPECT_EQ(countChildrenWithTag(main_, GamePauseLayer::kTag), 0);
    EXPECT_FALSE(world_->getIsPaused());
    EXPECT_EQ(audio().count("playEffect", "button.wav"), 1) << "as the continue button sounds";
    EXPECT_EQ(audio().count("playMusic", "game_bg.mp3"), 1);
    pressBack();
    EXPECT_EQ(countChildrenWithTag(main_, GamePauseLayer::kTag), 1);
    EXPECT_TRUE(world_->getIsPaused());
}

TEST_F(PauseMenuTest, TapsOnThePausedWorldLaunchNothing) {
    main_->getControlLayer()->pauseCallback(nullptr);
    audio().clear();
    tap(320, 300);
    EXPECT_EQ(world_->getChildByTag(GameObjectsLayer::kMouthTag), nullptr);
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 0);

    // The same tap after continuing throws the mouth: the menu was what held it back.
    pauseLayer()->continueCallback(nullptr);
    tap(320, 300);
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 1);
}

TEST_F(PauseMenuTest, RestartPassesThroughTheBlankSceneIntoANewGame) {
    pressBack();
    // The old game is also a GameMainLayer, so finding one is not enough: if the loop below met
    // the old one first, sawBlank would still be false and the test would fail.
    pauseLayer()->restartCallback(nullptr);
    EXPECT_EQ(audio().count("playEffect", "button.wav"), 1);
    bool sawBlank = false;
    GameMainLayer* next = nullptr;
    // Steps one frame at a time, for at most 120 frames or 2 seconds, because the blank scene may
    // show only briefly and a longer step could miss it.
    for (int frame = 0; frame < 120 && !next; ++frame) {
        step(1);
        sawBlank = sawBlank || shownRoot<BlankLayer>() != nullptr;
        if (!sprig::Director::getInstance()->isInTransition()) next = shownRoot<GameMainLayer>();
    }
    EXPECT_TRUE(sawBlank);
    ASSERT_NE(next, nullptr);
    // The global pointer must have moved to the new layer; left on the old one, it would lead
    // other code to a game that is gone.
    EXPECT_EQ(Singleton<GameGlobal>::instance()->mainLayer, next);
    EXPECT_EQ(next->getChildByTag(GamePauseLayer::kTag), nullptr);
}

TEST_F(PauseMenuTest, BackToTheTitle) {
    pressBack();
    pauseLayer()->backMenuCallback(nullptr);
    // 40 frames, two thirds of a second, give the change of scene time to finish.
    step(40);
    EXPECT_NE(shownRoot<GameStartLayer>(), nullptr);
}

// The colour layers of a menu layer (the dimming layer and the band), in drawing order.
std::vector<sprig::Color3B> firstColours(const sprig::Node* layer) {
    std::vector<sprig::Color3B> colours;
    // Only direct children count, and those that are not colour layers, such as a menu, are passed
    // over.
    for (const sprig::Node* child : layer->getChildren()) {
        if (dynamic_cast<const sprig::LayerColor*>(child)) colours.push_back(child->getColor());
    }
    return colours;
}

class ExitMenuTest : public screens::ScreensTest {};

// On every screen with an exit menu, the back key opens it and a second back key closes it as its
// continue button does; the screen is still there and a third opens one menu again.
TEST_F(ExitMenuTest, ASecondBackKeyClosesTheMenuOnEveryScreen) {
    const struct {
        const char* screen;
        // Held as functions so that each screen is built only when its turn comes, because showing
        // one replaces the one before.
        std::function<sprig::Node*()> open;  // the screen; the menu stands on its scene
    } screens[] = {
        {"title", [this] { return show(GameStartLayer::create()); }},
        {"settings", [this] { return show(GameSettingLayer::create()); }},
        {"settlement", [this] {
             // The settlement layer needs a game under it, so one is started first and the layer
             // is put on top.
             GameMainLayer* main = startGame();
             GameSettleLayer* settle = GameSettleLayer::create();
             main->addChild(settle, 10);
             step(1);
             return static_cast<sprig::Node*>(settle);
         }},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        sprig::Node* screen = s.open();
        ASSERT_NE(screen, nullptr);
        step(1);
        // Fetched after the screen has opened, so that the later comparison shows the back keys
        // did not change the scene.
        sprig::Scene* scene = sprig::Director::getInstance()->getRunningScene();
        // Counts exit menus in the whole scene tree, because the parent of the menu is not the
        // same on every screen. The list grows while it is walked, so the loop goes by index: a
        // push_back can move the elements and would break an iterator.
        const auto menus = [scene] {
            std::vector<const sprig::Node*> all{scene};
            int n = 0;
            for (std::size_t i = 0; i < all.size(); ++i) {
                for (const sprig::Node* child : all[i]->getChildren()) all.push_back(child);
                n += dynamic_cast<const EndGameMenuLayer*>(all[i]) ? 1 : 0;
            }
            return n;
        };
        pressBack();
        EXPECT_EQ(menus(), 1);
        pressBack();
        EXPECT_EQ(menus(), 0);
        // The second back key must neither quit the application nor leave the screen.
        EXPECT_FALSE(sprig::Director::getInstance()->isEnding());
        EXPECT_EQ(sprig::Director::getInstance()->getRunningScene(), scene);
        pressBack();
        EXPECT_EQ(menus(), 1);
    }
}

TEST_F(ExitMenuTest, BandIsDimmedOnlyInTheExitMenu) {
    const sprig::Color3B band(220, 229, 220);
    const sprig::Color3B dim(0, 0, 0);
    // Later children are drawn over earlier ones: here the band lies on top of the dimming layer
    // and stays bright, while in the exit menu the dimming layer covers the band.
    EXPECT_EQ(firstColours(GamePauseLayer::create()), (std::vector<sprig::Color3B>{dim, band}));
    EXPECT_EQ(firstColours(EndGameMenuLayer::create()), (std::vector<sprig::Color3B>{band, dim}));
}

TEST_F(ExitMenuTest, LoadsItsOwnPicturesOnScreensWithoutTheGameAtlas) {
    // Empties the frame cache, as on a screen where the game's pictures were not loaded, so the
    // menu has to bring its own for both buttons.
    sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
    auto* exit = EndGameMenuLayer::create();
    ASSERT_NE(exit, nullptr);
    const sprig::Menu* menu = nullptr;
    for (const sprig::Node* child : exit->getChildren()) {
        if (auto* m = dynamic_cast<const sprig::Menu*>(child)) menu = m;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
}

TEST_F(ExitMenuTest, QuitEndsTheApplicationAndContinueClosesTheMenu) {
    auto* host = show(sprig::Layer::create());
    auto* exit = EndGameMenuLayer::create();
    host->addChild(exit, EndGameMenuLayer::kZOrder, EndGameMenuLayer::kTag);
    step(1);
    audio().clear();
    exit->continueCallback(nullptr);
    EXPECT_EQ(host->getChildByTag(EndGameMenuLayer::kTag), nullptr);
    EXPECT_FALSE(sprig::Director::getInstance()->isEnding());

    // Continuing took the first menu off its host, so quitting is tried on a new one.
    auto* again = EndGameMenuLayer::create();
    host->addChild(again, EndGameMenuLayer::kZOrder, EndGameMenuLayer::kTag);
    step(1);
    again->quickGameCallback(nullptr);
    EXPECT_TRUE(sprig::Director::getInstance()->isEnding());
    // The record was last cleared before continuing, so this covers both buttons: neither makes a
    // sound.
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(ExitMenuTest, CoversTheScreenOnAHostThatIsOffTheOrigin) {
    auto* host = show(sprig::Layer::create());
    host->setPosition(0, -46);  // where the settlement screen comes to rest in the scrolled world
    auto* exit = EndGameMenuLayer::create();
    host->addChild(exit, EndGameMenuLayer::kZOrder, EndGameMenuLayer::kTag);
    // With the host 46 points too low, the menu must sit at (0, 46) inside it to land on the
    // screen's origin; at (0, 0) it would leave a 46-point strip uncovered at the top.
    const sprig::Vec2 origin = exit->convertToWorldSpace(sprig::Vec2(0, 0));
    EXPECT_FLOAT_EQ(origin.x, 0.0f);
    EXPECT_FLOAT_EQ(origin.y, 0.0f);
}

TEST_F(ExitMenuTest, SwallowsTapsMeantForWhatIsBelow) {
    GameMainLayer* main = startGame();
    main->addChild(EndGameMenuLayer::create(), EndGameMenuLayer::kZOrder, EndGameMenuLayer::kTag);
    step(1);
    audio().clear();
    // The same tap throws the mouth in a running game, as the pause test shows, and the world is
    // not paused by hand here, so the menu has to stop it.
    tap(320, 300);
    EXPECT_EQ(audio().count("playEffect", "mouthOut.wav"), 0);
}

}  // namespace
