// The mouth attack: a tap throws the mouth 600 units towards it; it flies back to the hero at 30 per
// tick and eats every monster it touches on the way out and back.
#include <cmath>

#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/Mouth.h"
#include "Game/Monsters/Monster.h"
#include "Game/Utils/GameSound.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

namespace {

constexpr float kThrowDistance = 600;
constexpr float kThrowSeconds = 0.2f;
constexpr float kReturnStep = 30;
// Squared distance at which the returning mouth is swallowed.
constexpr double kArrivalDistanceSquared = 70;

}  // namespace

void GameObjectsLayer::registerTouchEvent() {
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}

bool GameObjectsLayer::onTouchBegan(sprig::Touch* touch, sprig::Event* /*event*/) {
    if (getChildByTag(kMouthTag) != nullptr || hero == nullptr) return true;

    GameSound::playEffect("mouthOut.wav");
    hero->setIsHaveMouth(false);

    // The tap in world coordinates, with the running state's scroll.
    const sprig::Vec2 target = touch->getLocation() + sprig::Vec2(0, -minPositionY);
    Mouth* mouth = Mouth::create("smallMouth.png");
    if (mouth == nullptr) {
        hero->setIsHaveMouth(true);
        return true;
    }
    const sprig::Vec2 from = hero->getPosition();
    addChild(mouth, 1, kMouthTag);
    mouth->setPosition(from);
    mouth->setScale(0.22f);

    // Always the same distance, whatever the distance of the tap.
    const float angle = std::atan2(target.y - from.y, target.x - from.x);
    const sprig::Vec2 destination = from + sprig::Vec2(std::cos(angle) * kThrowDistance, std::sin(angle) * kThrowDistance);
    mouth->runAction(sprig::Sequence::create({
        sprig::Spawn::create({sprig::MoveTo::create(kThrowSeconds, destination),
                              sprig::ScaleTo::create(kThrowSeconds, 1.0f),
                              sprig::RotateBy::create(kThrowSeconds, 360)}),
        sprig::CallFunc::create([this] { startMoveBackMouth(); }),
    }));
    return true;
}

void GameObjectsLayer::startMoveBackMouth() { isMouthMovingBack = true; }

void GameObjectsLayer::moveBackMouth() {
    if (!isMouthMovingBack) return;
    auto* mouth = static_cast<Mouth*>(getChildByTag(kMouthTag));
    if (mouth == nullptr) return;

    if (!moveBackLock) {
        moveBackLock = true;
        mouth->runAction(sprig::Spawn::create({sprig::ScaleTo::create(0.3f, 0.5f), sprig::RotateBy::create(0.3f, 360)}));
    }
    // Both positions are taken before the mouth moves.
    const sprig::Vec2 mouthAt = mouth->getPosition();
    const float dx = hero->getPositionX() - mouthAt.x;
    const float dy = hero->getPositionY() - mouthAt.y;
    const float angle = std::atan2(dy, dx);
    mouth->setPosition(mouthAt + sprig::Vec2(std::cos(angle) * kReturnStep, std::sin(angle) * kReturnStep));

    const double distanceSquared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    if (distanceSquared <= kArrivalDistanceSquared) {
        moveBackLock = false;
        isMouthMovingBack = false;
        mouth->removeFromParent();
        hero->setIsHaveMouth(true);
    }
}

void GameObjectsLayer::checkMouthCollisionWithMonsters() {
    auto* mouth = static_cast<Mouth*>(getChildByTag(kMouthTag));
    if (mouth == nullptr) return;
    // No limit: one mouth may eat any number of monsters, dying ones included.
    for (std::size_t i = 0; i < monsters.size(); ++i) mouth->collisionWithMonster(monsters[i]);
}
