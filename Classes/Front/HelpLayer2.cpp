#include "Front/HelpLayer2.h"

#include <algorithm>
#include <cmath>

#include "Front/HelpLayer3.h"
#include "Front/HelpPage.h"
#include "Game/Boards/JumpBoard.h"
#include "Game/Boards/NormalBoard.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/Mouth.h"
#include "Game/Monsters/Monster.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kThrowDistance = 600.0f;
constexpr float kThrowSeconds = 0.2f;
constexpr float kReturnStep = 30.0f;
constexpr double kSwallowDistanceSquared = 70.0;
constexpr float kCaptionGap = 10.0f;     // between the caption's last line and the monster's head
constexpr float kReachClearance = 8.0f;  // between the top of the hero's bounce and the monster's feet
constexpr float kLowestFloorY = 20.0f;   // the floor never goes lower than this to make room

}  // namespace

sprig::Scene* HelpLayer2::createScene() {
    sprig::Scene* scene = sprig::Scene::create();
    if (HelpLayer2* layer = HelpLayer2::create()) scene->addChild(layer);
    return scene;
}

HelpLayer2* HelpLayer2::create() { return sprig::createWithInit<HelpLayer2>(); }

HelpLayer2::~HelpLayer2() { unschedule(&HelpLayer2::update); }

bool HelpLayer2::init() {
    if (!Layer::init()) return false;
    xFactor_ = helppage::setUp(this);
    hero_ = helppage::addHero(this);
    initLabel();
    initBottomBoards();
    initMonster();
    registerTouchEvent();
    schedule(&HelpLayer2::update, 0.016f);
    return true;
}

void HelpLayer2::initLabel() { label_ = helppage::addCaption(this, "HowToPlay2", 50); }

void HelpLayer2::initBottomBoards() { helppage::layFloor(this, boards_); }

void HelpLayer2::initMonster() {
    NormalBoard* board = NormalBoard::create();
    if (!board) return;
    addChild(board, 1);
    boards_.push_back(board);
    targetBoard_ = board;

    Monster* monster = Monster::createRandomOne();
    if (!monster) return;
    addChild(monster, 1);
    placeTarget(monster);
    monsters_.push_back(monster);
}

// The target is there to be shot, never to be met: its board lies just above the top of the hero's
// highest bounce from the floor, so the hero can neither touch the monster nor land beside it and stomp
// it. Above the monster the caption must still be read; on a short screen (a 4:3 tablet) the floor goes
// down until the bounce, the monster and the caption fit one above the other.
void HelpLayer2::placeTarget(Monster* monster) {
    if (!targetBoard_ || boards_.size() < 2) return;
    const float floorTop = static_cast<float>(boards_.front()->top());
    const float heroHeight = hero_ ? static_cast<float>(hero_->getHeight()) : 0.0f;
    const float boardHeight = static_cast<float>(targetBoard_->getHeight());
    float boardBottom = floorTop + helppage::bounceRise() + heroHeight + kReachClearance - boardHeight;
    if (label_) {
        const float monsterTop = boardBottom + boardHeight + Monster::kAboveBoard + static_cast<float>(monster->getHeight());
        const float floorY = boards_.front()->getPositionY();
        const float overlap =
            std::min(monsterTop + kCaptionGap - label_->getBoundingBox().getMinY(), floorY - kLowestFloorY);
        if (overlap > 0) {
            for (JumpBoard* floor : boards_) {
                if (floor != targetBoard_) floor->setPosition(floor->getPositionX(), floor->getPositionY() - overlap);
            }
            boardBottom -= overlap;
        }
    }
    targetBoard_->setPosition(GameUtils::getVisibleWidth() * 0.5f, boardBottom);
    standOnTarget(monster);
}

// As monsters stand on boards in the world.
void HelpLayer2::standOnTarget(Monster* monster) {
    monster->setPosition(sprig::Vec2(targetBoard_->getPositionX(),
                                     static_cast<float>(targetBoard_->top()) + monster->getHeight() * 0.5f +
                                         Monster::kAboveBoard));
}

// A monster that died some other way than by the mouth (the hero somehow reached it) leaves the page
// without a target; once it has flown off and the hero is back below the board, a new one stands there.
void HelpLayer2::replaceLostMonsters() {
    if (goalReached_ || !targetBoard_ || !hero_) return;
    if (hero_->getPositionY() + static_cast<float>(hero_->getHeight()) * 0.5f >= targetBoard_->getPositionY()) return;
    for (Monster*& monster : monsters_) {
        if (!monster->getIsDie() || monster->isVisible()) continue;
        Monster* next = Monster::createRandomOne();
        if (!next) continue;
        monster->removeFromParent();
        addChild(next, 1);
        standOnTarget(next);
        monster = next;
    }
}

void HelpLayer2::registerTouchEvent() {
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}

bool HelpLayer2::onTouchBegan(sprig::Touch* touch, sprig::Event*) {
    if (getChildByTag(kMouthTag) || !hero_) return true;
    GameSound::playEffect("mouthOut.wav");
    hero_->setIsHaveMouth(false);

    Mouth* mouth = Mouth::create("smallMouth.png");
    if (!mouth) return true;
    addChild(mouth, 1, kMouthTag);
    const sprig::Vec2 from = hero_->getPosition();
    mouth->setPosition(from);
    mouth->setScale(0.22f);

    const sprig::Vec2 at = convertTouchToNodeSpace(touch);
    const float angle = std::atan2(at.y - from.y, at.x - from.x);
    const sprig::Vec2 target(from.x + kThrowDistance * std::cos(angle), from.y + kThrowDistance * std::sin(angle));
    mouth->runAction(sprig::Sequence::create(
        {sprig::Spawn::create({sprig::MoveTo::create(kThrowSeconds, target), sprig::ScaleTo::create(kThrowSeconds, 1.0f),
                               sprig::RotateBy::create(kThrowSeconds, 360)}),
         sprig::CallFunc::create([this] { startMoveBackMouth(); })}));
    return true;
}

void HelpLayer2::startMoveBackMouth() { isMouthMovingBack_ = true; }

void HelpLayer2::moveBackMouth() {
    auto* mouth = static_cast<Mouth*>(getChildByTag(kMouthTag));
    if (!isMouthMovingBack_ || !mouth || !hero_) return;
    if (!moveBackLock_) {
        moveBackLock_ = true;
        mouth->runAction(sprig::Spawn::create({sprig::ScaleTo::create(0.3f, 0.5f), sprig::RotateBy::create(0.3f, 360)}));
    }
    const double dx = hero_->getPositionX() - mouth->getPositionX();
    const double dy = hero_->getPositionY() - mouth->getPositionY();
    const double angle = std::atan2(dy, dx);
    mouth->setPosition(sprig::Vec2(mouth->getPositionX() + static_cast<float>(kReturnStep * std::cos(angle)),
                                   mouth->getPositionY() + static_cast<float>(kReturnStep * std::sin(angle))));
    if (dx * dx + dy * dy <= kSwallowDistanceSquared) {
        moveBackLock_ = false;
        isMouthMovingBack_ = false;
        mouth->removeFromParent();
        hero_->setIsHaveMouth(true);
    }
}

void HelpLayer2::checkMouthCollisionWithMonsters() {
    auto* mouth = static_cast<Mouth*>(getChildByTag(kMouthTag));
    if (!mouth) return;
    bool hit = false;
    for (Monster* monster : monsters_) {
        // One already flung away by something else is no longer the target.
        if (!monster->getIsDie() && mouth->collisionWithMonster(monster)) hit = true;
    }
    if (!hit || goalReached_) return;
    goalReached_ = true;
    helppage::setCaption(label_, "HowToPlay5");
    runAction(sprig::Sequence::create({sprig::DelayTime::create(2.0f), sprig::CallFunc::create([this] { goNextTip(); })}));
}

void HelpLayer2::onAcceleration(sprig::Acceleration* acceleration, sprig::Event*) {
    helppage::applyTilt(hero_, *acceleration, xFactor_);
}

void HelpLayer2::update(float dt) {
    helppage::tick(hero_, boards_, dt);
    moveBackMouth();
    for (Monster* monster : monsters_) {
        monster->update(dt);
        monster->collisionWithHero(hero_);
    }
    checkMouthCollisionWithMonsters();
    replaceLostMonsters();
}

void HelpLayer2::goNextTip() {
    sprig::Device::setAccelerometerEnabled(false);
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, HelpLayer3::createScene()));
}
