#include "Front/PlayFilesGate.h"

#include <utility>

#include "App/AppAssets.h"
#include "Game/Utils/GameUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/storage/KeyValueStore.h"

namespace {

constexpr float kBarWidth = 240;
constexpr float kBarHeight = 12;
constexpr float kBarHeightShare = 0.4f;  // of the screen's height: in the open sky below the signs

}  // namespace

void PlayFilesGate::open(sprig::Node* screen, std::function<void()> then) {
    if (auto* waiting = dynamic_cast<PlayFilesGate*>(screen->getChildByTag(kTag))) {
        waiting->then_ = std::move(then);
        return;
    }
    const float arrival = AppAssets::playArrival();
    if (arrival >= 1 && AppAssets::playFilesLoaded() && sprig::KeyValueStore::getInstance().isOpen()) {
        then();
        return;
    }
    auto* gate = sprig::createWithInit<PlayFilesGate>();
    if (!gate) return;
    gate->then_ = std::move(then);
    gate->show(arrival);
    // With every file here only their opening is left, a few frames: a bar would flash up full and go.
    gate->setVisible(arrival < 1);
    screen->addChild(gate, 1000, kTag);
    if (arrival < 1) sprig::log("FILES: waiting for the game's pictures (%.0f%% here)", arrival * 100);
}

bool PlayFilesGate::init() {
    if (!Node::init()) return false;
    setPosition((GameUtils::getVisibleWidth() - kBarWidth) / 2, GameUtils::getVisibleHeight() * kBarHeightShare);
    if (auto* track = sprig::LayerColor::create(sprig::Color4B(20, 60, 110, 140), kBarWidth, kBarHeight)) addChild(track);
    fill_ = sprig::LayerColor::create(sprig::Color4B(255, 255, 255, 230), 0, kBarHeight);
    if (fill_) addChild(fill_, 1);
    scheduleUpdate();
    return true;
}

void PlayFilesGate::show(float fraction) {
    if (fill_) fill_->setContentSize(sprig::Size(kBarWidth * fraction, kBarHeight));
}

void PlayFilesGate::update(float) {
    if (!here_) {
        const float arrival = AppAssets::playArrival();
        show(arrival);
        if (arrival < 1) return;
        here_ = true;
        if (isVisible()) sprig::log("FILES: the game's pictures are here");  // the end of a wait it named
    }
    // What the title has not loaded yet, one file a frame (under the full bar, if it shows).
    if (AppAssets::loadNextPlayFile(next_)) return;
    // Then the store, where a first start has only read it so far: made in this still frame, in a frame
    // of its own like each file, rather than by the next screen's first write (the tutorial's last tap).
    if (!storeAsked_ && !sprig::KeyValueStore::getInstance().isOpen()) {
        storeAsked_ = true;
        sprig::KeyValueStore::getInstance().isWritable();
        return;
    }
    // The move may replace the screen this bar is on: keep the callback, leave, then call it.
    std::function<void()> then = std::move(then_);
    unscheduleUpdate();
    retain();
    removeFromParent();
    then();
    release();
}
