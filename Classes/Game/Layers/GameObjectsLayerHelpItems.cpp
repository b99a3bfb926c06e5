// Help items thrown off the hero when its flight ends: a free-standing copy falls away to the left on
// a curve, turning upside down, and is released after three seconds.
#include "Game/Hero/DragonFly.h"
#include "Game/Hero/HelpItem.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Hero/Wing.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/CurveMoveTo.h"
#include "engine/actions/BasicActions.h"

namespace {

constexpr float kThrowSeconds = 3.0f;

}  // namespace

void GameObjectsLayer::addWingAndRemoveIt() {
    if (hero == nullptr) return;
    Wing* wing = Wing::create();
    if (wing == nullptr) return;
    addChild(wing, 1, kThrownWingTag);
    wing->setPosition(hero->getPosition());
    // The throw starts when the engine next steps the wing's actions.
    wing->runAction(sprig::Sequence::create({sprig::CallFunc::create([this, wing] { playRemoveAction(wing); })}));
}

void GameObjectsLayer::addDragonFlyAndRemoveIt() {
    if (hero == nullptr) return;
    const sprig::Size size = hero->getContentSize();
    DragonFly* dragonFly = DragonFly::create();
    if (dragonFly == nullptr) return;
    addChild(dragonFly, 1, kThrownDragonFlyTag);
    // Just above the hero's head, where the worn dragonfly sat.
    const sprig::Vec2 at = hero->getPosition();
    dragonFly->setPosition(at.x, static_cast<float>(at.y + (size.height * 0.5 + 5)));
    dragonFly->runAction(
        sprig::Sequence::create({sprig::CallFunc::create([this, dragonFly] { playRemoveAction(dragonFly); })}));
}

void GameObjectsLayer::playRemoveAction(sprig::Node* item) {
    item->setTag(kThrowingItemTag);
    if (auto* helpItem = dynamic_cast<HelpItem*>(item)) {
        helpItem->setState(HelpItemState::Removing);
        helpItem->stopAction();
    }
    item->setLocalZOrder(1);

    CurveMoveConfig config;
    config.startPosition = item->getPosition();
    config.xDistance = -400;
    config.curvature = -0.02f;
    item->runAction(sprig::Sequence::create({
        sprig::Spawn::create({sprig::RotateTo::create(kThrowSeconds, -180), CurveMoveTo::create(kThrowSeconds, config)}),
        sprig::CallFunc::create([this, item] { releaseHelpItem(item); }),
    }));
}

void GameObjectsLayer::releaseHelpItem(sprig::Node* item) { item->removeFromParent(); }
