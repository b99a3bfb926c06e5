// The whole game, played headless for 500,000 frames by a seeded random player: taps anywhere, tilts,
// back keys, background trips, names typed into the dialog, and the restarts a player makes (the
// settlement screen's restart and back, the pause menu's restart and back to the title, quitting from
// the exit menu and starting again). The heap it ends with is the heap it had after 10,000 frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "BuildSettings.h"
#include "Front/GameSettingLayer.h"
#include "Front/GameStartLayer.h"
#include "Front/HelpLayer1.h"
#include "Front/HelpLayer2.h"
#include "Front/HelpLayer3.h"
#include "Game/Layers/BlankLayer.h"
#include "Game/Layers/EndGameMenuLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/GamePauseLayer.h"
#include "Game/Layers/GameSettleLayer.h"
#include "Game/Layers/SignDialog.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "soak/HeapCounter.h"
#include "support/EngineFixture.h"

namespace {

constexpr int kFrames = 500000;
constexpr int kBaselineFrame = 10000;
constexpr unsigned kSeed = 42;

// What the player may type into the name field: bytes that are not UTF-8, control characters, a
// right-to-left mark, emoji, Chinese and plain letters.
const char* const kTypings[] = {
    "\xFF\xFE", "a\xC3", "\xE4\xB8", "\xED\xA0\x80", "\xC0\xAF", "x\ny\tz\x7F", "\xC2\x85",
    "\u200F", "\u202Eevil", "😀", "👨‍👩‍👧", "🇨🇳", "蹦蹦四十二号玩家", "甲乙", "Zoe", "",
};

enum class Screen { None, Title, Tutorial, Settings, Blank, Game, Other };

struct Counts {
    int gamesStarted = 0;
    int settleRestarts = 0;
    int settleBacks = 0;
    int pauseRestarts = 0;
    int pauseBacks = 0;
    int quitsAndLaunches = 0;
    int namesTyped = 0;
    int backgroundTrips = 0;
};

sprig::Layer* rootLayer() {
    sprig::Director* d = sprig::Director::getInstance();
    if (d->isInTransition()) return nullptr;
    sprig::Scene* scene = d->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<sprig::Layer*>(scene->getChildren().front());
}

Screen screenOf(sprig::Layer* root) {
    if (!root) return Screen::None;
    if (dynamic_cast<GameStartLayer*>(root)) return Screen::Title;
    if (dynamic_cast<HelpLayer1*>(root) || dynamic_cast<HelpLayer2*>(root) || dynamic_cast<HelpLayer3*>(root)) {
        return Screen::Tutorial;
    }
    if (dynamic_cast<GameSettingLayer*>(root)) return Screen::Settings;
    if (dynamic_cast<BlankLayer*>(root)) return Screen::Blank;
    if (dynamic_cast<GameMainLayer*>(root)) return Screen::Game;
    return Screen::Other;
}

bool shownAndRunning(const sprig::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible() || !node->isRunning()) return false;
    }
    return true;
}

template <class T>
T* findShown(sprig::Node* node) {
    if (!node || !node->isVisible()) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (sprig::Node* child : node->getChildren()) {
        if (T* found = findShown<T>(child)) return found;
    }
    return nullptr;
}

// The buttons of the first shown menu under `node`, in their order in the menu.
std::vector<sprig::MenuItem*> buttonsUnder(sprig::Node* node) {
    std::vector<sprig::MenuItem*> items;
    auto* menu = node ? findShown<sprig::Menu>(node) : nullptr;
    if (!menu || !shownAndRunning(menu) || !menu->isEnabled()) return items;
    for (sprig::Node* child : menu->getChildren()) {
        if (auto* item = dynamic_cast<sprig::MenuItem*>(child); item && item->isVisible() && item->isEnabled()) {
            items.push_back(item);
        }
    }
    return items;
}

sprig::Vec2 centreOf(const sprig::Node* node) {
    const sprig::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace(sprig::Vec2(box.getMidX(), box.getMidY()));
}

class SoakPlayer {
public:
    explicit SoakPlayer(unsigned seed) : random_(seed) {}

    // One frame of play: what the player does before the frame, then the frame.
    void playFrame() {
        // The test platform keeps a record of every sound call; a soak has no use for it.
        bop42test::platform().recordingAudio().clear();
        sprig::Director* d = sprig::Director::getInstance();
        sprig::Layer* root = rootLayer();
        const Screen screen = screenOf(root);
        noticeScreen(root, screen);
        if (++framesOnScreen_ < 0) {
            if (touching_) finishTouch();  // a new screen: a second to look before acting
        } else if (touching_) {
            if (--touchFrames_ <= 0) finishTouch();
            else if (chance(0.3)) send(sprig::InputType::TouchMove, touchAt_.x + uniform(-20, 20), touchAt_.y + uniform(-20, 20));
        } else if (typing_) {
            typeName();
        } else {
            choose(root, screen);
        }
        if (chance(1.0 / 30)) tilt(uniform(-1.0f, 1.0f));
        d->stepFrame(false);

        if (d->isEnding()) relaunch();
    }

    // Leaves the game on a quiet title screen, as after starting it, for a like-for-like reading.
    void settleOnTitle() {
        if (touching_) finishTouch();
        typing_ = false;
        tilt(0);
        sprig::Director* d = sprig::Director::getInstance();
        if (auto* receiver = d->getTextInputReceiver()) receiver->finishEditing();
        d->replaceScene(GameStartLayer::createScene());
        for (int i = 0; i < 120; ++i) d->stepFrame(false);
        pending_ = Pending::None;
    }

    void launch() {
        app_.applicationDidFinishLaunching();
    }

    const Counts& counts() const { return counts_; }

private:
    enum class Pending { None, SettleRestart, SettleBack, PauseRestart, PauseBack };

    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    static void send(sprig::InputType type, float x = 0, float y = 0, sprig::KeyCode key = sprig::KeyCode::None) {
        sprig::InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.key = key;
        sprig::Director::getInstance()->handleInput(e);
    }

    void tilt(float x) {
        sprig::InputEvent e;
        e.type = sprig::InputType::Tilt;
        e.ax = x;
        e.az = -1;
        sprig::Director::getInstance()->handleInput(e);
    }

    void startTouch(sprig::Vec2 at, int frames) {
        touching_ = true;
        touchAt_ = at;
        touchFrames_ = frames;
        send(sprig::InputType::TouchDown, at.x, at.y);
    }

    void finishTouch() {
        send(sprig::InputType::TouchUp, touchAt_.x, touchAt_.y);
        touching_ = false;
    }

    void pressBack() {
        send(sprig::InputType::KeyDown, 0, 0, sprig::KeyCode::Back);
        send(sprig::InputType::KeyUp, 0, 0, sprig::KeyCode::Back);
    }

    void press(const sprig::MenuItem* item, Pending intent) {
        startTouch(centreOf(item), 1);
        pending_ = intent;
    }

    void randomTap() {
        const sprig::Size size = sprig::Director::getInstance()->getVisibleSize();
        startTouch(sprig::Vec2(uniform(0, size.width), uniform(0, size.height)), 1 + pick(6));
    }

    void choose(sprig::Layer* root, Screen screen) {
        if (!root) return;  // a transition is showing: hands off
        const float h = sprig::Director::getInstance()->getVisibleSize().height;

        // The exit menu, wherever it is shown: mostly back to the game, now and then quit.
        if (auto* exitMenu = findShown<EndGameMenuLayer>(root)) {
            if (!chance(1.0 / 40)) return;
            const auto items = buttonsUnder(exitMenu);
            if (items.size() == 2) press(items[chance(0.15) ? 1 : 0], Pending::None);
            return;
        }

        if (chance(1.0 / 25)) return randomTap();
        if (chance(1.0 / 3000)) return pressBack();
        if (chance(1.0 / 6000)) {
            send(sprig::InputType::Background);
            send(sprig::InputType::Foreground);
            ++counts_.backgroundTrips;
            return;
        }

        switch (screen) {
            case Screen::Title:
                if (chance(1.0 / 90)) startTouch(sprig::Vec2(210 + uniform(-40, 40), h - 480 + uniform(-60, 60)), 1);
                break;
            case Screen::Tutorial:
            case Screen::Settings:
                if (chance(1.0 / 120)) {
                    const auto items = buttonsUnder(root);
                    if (!items.empty()) press(items[pick(static_cast<int>(items.size()))], Pending::None);
                }
                break;
            case Screen::Game:
                playGame(root);
                break;
            default:
                break;
        }
    }

    void playGame(sprig::Layer* root) {
        if (auto* pause = findShown<GamePauseLayer>(root)) {
            if (!chance(1.0 / 60)) return;
            const auto items = buttonsUnder(pause);  // continue, restart, back to the title
            if (items.size() != 3) return;
            const int which = pick(10);
            if (which < 4) press(items[0], Pending::None);
            else if (which < 7) press(items[1], Pending::PauseRestart);
            else press(items[2], Pending::PauseBack);
            return;
        }
        if (auto* settle = findShown<GameSettleLayer>(root)) {
            if (settle != lastSettle_) {
                lastSettle_ = settle;
                settleFrames_ = 0;
            }
            if (++settleFrames_ < 60) return;  // it slides in first
            SignDialog* dialog = settle->getSignDialog();
            if (dialog && shownAndRunning(dialog) && dialog->getEditBox()) {
                if (!chance(1.0 / 40)) return;
                if (chance(0.7)) {
                    // Into the field, a few pieces of text, then Enter or a button.
                    startTouch(centreOf(dialog->getEditBox()), 1);
                    typing_ = true;
                    pieces_ = 1 + pick(4);
                    ++counts_.namesTyped;
                    return;
                }
            } else if (!chance(1.0 / 90)) {
                return;
            }
            const auto items = buttonsUnder(settle);  // back to the title, restart
            if (items.size() == 2) {
                if (chance(0.6)) press(items[1], Pending::SettleRestart);
                else press(items[0], Pending::SettleBack);
            }
            return;
        }
        // Playing: throws of the mouth (random taps above), now and then the pause menu.
        if (chance(1.0 / 1500)) pressBack();
    }

    void typeName() {
        sprig::Director* d = sprig::Director::getInstance();
        if (!d->getTextInputReceiver()) {
            typing_ = false;
            return;
        }
        if (pieces_-- > 0) {
            sprig::InputEvent e;
            e.type = sprig::InputType::Text;
            e.text = kTypings[pick(static_cast<int>(std::size(kTypings)))];
            d->handleInput(e);
            if (chance(0.2)) send(sprig::InputType::KeyUp, 0, 0, sprig::KeyCode::Backspace);
            return;
        }
        send(sprig::InputType::KeyUp, 0, 0, sprig::KeyCode::Enter);
        typing_ = false;
    }

    void noticeScreen(sprig::Layer* root, Screen screen) {
        if (root == lastRoot_) return;
        if (!root) return;  // in a transition: the next screen is not there yet
        lastRoot_ = root;
        framesOnScreen_ = -60;
        if (screen == Screen::Game) ++counts_.gamesStarted;
        switch (pending_) {
            case Pending::SettleRestart: counts_.settleRestarts += screen == Screen::Blank; break;
            case Pending::PauseRestart: counts_.pauseRestarts += screen == Screen::Blank; break;
            case Pending::SettleBack: counts_.settleBacks += screen == Screen::Title; break;
            case Pending::PauseBack: counts_.pauseBacks += screen == Screen::Title; break;
            case Pending::None: break;
        }
        pending_ = Pending::None;
    }

    void relaunch() {
        // The exit menu's quit: the program ends, and the player starts it again.
        ++counts_.quitsAndLaunches;
        if (touching_) finishTouch();
        typing_ = false;
        sprig::Director* d = sprig::Director::getInstance();
        d->reset();
        sprig::KeyValueStore::getInstance().flush();
        launch();
        lastRoot_ = nullptr;
        pending_ = Pending::None;
    }

    std::mt19937 random_;
    AppDelegate app_;
    Counts counts_;
    bool touching_ = false;
    sprig::Vec2 touchAt_;
    int touchFrames_ = 0;
    bool typing_ = false;
    int pieces_ = 0;
    sprig::Layer* lastRoot_ = nullptr;  // compared only, never followed
    int framesOnScreen_ = 0;
    const GameSettleLayer* lastSettle_ = nullptr;  // compared only
    int settleFrames_ = 0;
    Pending pending_ = Pending::None;
};

class SoakTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* resources = std::getenv("BOP42_RESOURCES");
        sprig::FileUtils::getInstance().setAssetRoot(resources ? resources : BOP42_SOURCE_RESOURCES);
        sprig::WallClock::setFixed(1700000000);
        sprig::setLogSink([this](const std::string& line) {
            if (line.find("Assert failed") != std::string::npos && ++assertLines_ == 1) firstAssert_ = line;
        });
    }
    void TearDown() override {
        sprig::resetLogSink();
        sprig::WallClock::useSystem();
        EngineTest::TearDown();
    }

    int assertLines_ = 0;
    std::string firstAssert_;
};

struct Reading {
    std::size_t live;
    std::size_t inUse;
};

Reading readHeap() { return {soak::liveHeapBytes(), soak::mallocInUseBytes()}; }

TEST_F(SoakTest, HalfAMillionFramesOfPlayEndWithTheHeapTheyHadAfterTheFirstTenThousand) {
    const int assertsBefore = sprig::assertionCount();
    SoakPlayer player(kSeed);
    player.launch();

    Reading baseline{};
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kBaselineFrame) {
            player.settleOnTitle();
            baseline = readHeap();
        }
        player.playFrame();
        ASSERT_EQ(assertLines_, 0) << "frame " << frame << ": " << firstAssert_;
    }
    player.settleOnTitle();
    const Reading end = readHeap();

    const Counts& c = player.counts();
    std::printf("soak: heap after %d frames %zu bytes (malloc in use %zu), after %d frames %zu bytes (%zu)\n",
                kBaselineFrame, baseline.live, baseline.inUse, kFrames, end.live, end.inUse);
    std::printf("soak: %d games, restarts %d from the settlement and %d from the pause menu, back to the title "
                "%d and %d, %d quits, %d names typed, %d trips to the background\n",
                c.gamesStarted, c.settleRestarts, c.pauseRestarts, c.settleBacks, c.pauseBacks, c.quitsAndLaunches,
                c.namesTyped, c.backgroundTrips);

    EXPECT_EQ(sprig::assertionCount(), assertsBefore);
    EXPECT_EQ(assertLines_, 0) << firstAssert_;
    // The heap may differ by what a few names on the board and their text weigh, no more: a node lost
    // per game (several hundred games) would be well over it.
    constexpr long long kMargin = 16 * 1024;
    EXPECT_LE(static_cast<long long>(end.live) - static_cast<long long>(baseline.live), kMargin);
    EXPECT_LE(static_cast<long long>(end.inUse) - static_cast<long long>(baseline.inUse), kMargin);

    // The player really went round: every way back into a game was taken.
    EXPECT_GT(c.gamesStarted, 20);
    EXPECT_GT(c.settleRestarts, 0);
    EXPECT_GT(c.pauseRestarts, 0);
    EXPECT_GT(c.settleBacks, 0);
    EXPECT_GT(c.pauseBacks, 0);
    EXPECT_GT(c.quitsAndLaunches, 0);
    EXPECT_GT(c.namesTyped, 0);

    // The board the names went onto is still a board: valid UTF-8 names of at most eight characters.
    auto& store = sprig::KeyValueStore::getInstance();
    for (const char* key : {"FirstNameKey", "SecondNameKey", "ThirdNameKey", "LastPlayerNameKey"}) {
        const std::string name = store.getStringForKey(key, "");
        EXPECT_TRUE(sprig::utf8::isValid(name)) << key;
        EXPECT_LE(sprig::utf8::length(name), 8u) << key << ": " << name;
    }
}

}  // namespace
