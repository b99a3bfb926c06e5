// The end of a run: the settlement screen slides in over the world, then the interstitial is shown.
#include "App/AppCommon.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/GameSettleLayer.h"
#include "engine/actions/BasicActions.h"

namespace {

constexpr int kSettleZOrder = 3;
constexpr float kSettleButtonsMargin = 30;  // design units between the bottom buttons and the screen's edge

}  // namespace

void GameObjectsLayer::showSettleLayer() {
    isSettled = true;
    GameSettleLayer* settle = GameSettleLayer::create();
    if (settle == nullptr) {
        showAd();
        return;
    }
    // A child of the world, so it is placed in world coordinates; drawn over everything in it, the hero
    // (z-order 2) too, which would otherwise fall across the rising score balloon.
    addChild(settle, kSettleZOrder);
    float y = hero->getPositionY() - 500;
    // On a short screen (a 3:4 tablet) that rest leaves the bottom buttons on the screen's bottom edge: the
    // screen then rests higher, until they stand a finger's width clear of it. A point of the world is
    // on the screen at its y plus the world layer's.
    const float buttonsOnScreen = y + getPositionY() + settle->getBottomMenuBottom();
    if (buttonsOnScreen < kSettleButtonsMargin) y += kSettleButtonsMargin - buttonsOnScreen;
    settle->setPosition(0, y - 1000);
    settle->runAction(sprig::Sequence::create({
        sprig::MoveTo::create(0.5f, sprig::Vec2(0, y)),
        sprig::CallFunc::create([this] { showAd(); }),
    }));
}

void GameObjectsLayer::showAd() { AppCommon::showInterstitialAd(); }
