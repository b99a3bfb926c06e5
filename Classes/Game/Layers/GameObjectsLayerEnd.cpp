// The end of a run: the settlement screen slides in over the world, then the interstitial is shown.
#include "App/AppCommon.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/GameSettleLayer.h"
#include "engine/actions/BasicActions.h"

void GameObjectsLayer::showSettleLayer() {
    isSettled = true;
    GameSettleLayer* settle = GameSettleLayer::create();
    if (settle == nullptr) {
        showAd();
        return;
    }
    // A child of the world, so it is placed in world coordinates.
    addChild(settle, 1);
    const float y = hero->getPositionY() - 500;
    settle->setPosition(0, y - 1000);
    settle->runAction(sprig::Sequence::create({
        sprig::MoveTo::create(0.5f, sprig::Vec2(0, y)),
        sprig::CallFunc::create([this] { showAd(); }),
    }));
}

void GameObjectsLayer::showAd() { AppCommon::showInterstitialAd(); }
