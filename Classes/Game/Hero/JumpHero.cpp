/*
 * Moves the hero tick by tick and manages what it wears. update() works out the velocity and
 * nextPosition, lets the current state overwrite the velocity, advances the ball's fade and picks
 * the picture; the node itself moves only when place() is called, so the next...() edges can be
 * compared with the present ones in between. The hero owns exactly one state object, replaced
 * through changeState(). Worn items and the ball are children found again by tag.
 */
#include "Game/Hero/JumpHero.h"

#include <cstdint>
#include <new>

#include "engine/actions/BasicActions.h"
#include "Game/Hero/DragonFly.h"
#include "Game/Hero/FlyState.h"
#include "Game/Hero/HeroState.h"
#include "Game/Hero/Wing.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "Game/Utils/MoveOvalBy.h"

namespace {

constexpr float kShieldAcross = 108.0f;  // round the hero's 61 × 80 with room for its arms
constexpr std::uint8_t kShieldOpacity = 210;

}  // namespace

JumpHero* JumpHero::createHero() {
    auto* hero = new (std::nothrow) JumpHero();
    if (hero && hero->initWithSpriteFrameName("heroJumpWithMouth.png")) {
        hero->autorelease();
        hero->extraInit();
        return hero;
    }
    delete hero;
    return nullptr;
}

// The state's constructor only stores the pointer, so handing out this before the hero is fully
// built does no harm.
JumpHero::JumpHero() : state(new NormalState(this)) {}

JumpHero::~JumpHero() { delete state; }

// The width is taken once, from the first picture, and update() never refreshes it; the height
// follows each picture.
void JumpHero::extraInit() {
    const sprig::Size& size = getContentSize();
    width = static_cast<int>(size.width);
    height = static_cast<int>(size.height);
}

void JumpHero::update(float dt) {
    // Damping and gravity; the tilt sets x between ticks.
    velocity.x = static_cast<float>(static_cast<double>(velocity.x) * 0.98);
    velocity.y += Singleton<GameGlobal>::instance()->getWorldVelocity().y;

    // Gravity is already in this step: a speed of 10 with gravity -0.8 moves the hero up 9.2, not
    // 10.
    nextPosition = sprig::Vec2(getPositionX() + velocity.x, getPositionY() + velocity.y);
    // Wrap on the centre: it jumps to the far edge as soon as it crosses one.
    const float visibleWidth = GameUtils::getVisibleWidth();
    // The overshoot is dropped: at x 3 with speed -5 the hero lands on the right edge itself, not
    // 2 short of it.
    if (nextPosition.x <= 0.0f) {
        nextPosition.x = visibleWidth;
    } else if (nextPosition.x >= visibleWidth) {
        nextPosition.x = 0.0f;
    }

    // A state may overwrite the velocity; that counts from the next tick on.
    if (state) state->update(dt);
    checkAndRemoveBall(dt);

    const bool spinning = state && state->getStateName() == HeroState::kSpring;
    // Read after the state's update, so a flying or carried hero shows the rising picture. A speed
    // of exactly 0 counts as rising.
    const bool rising = velocity.y >= 0.0f;
    if (isHaveMouth) {
        setSpriteFrame(spinning ? "heroCircleWithMouth.png" : rising ? "heroJumpWithMouth.png" : "heroDropWithMouth.png");
    } else {
        setSpriteFrame(spinning ? "heroCircle.png" : rising ? "heroJump.png" : "heroDrop.png");
    }
    // The pictures may differ in height, so the bottom edge used for collisions can change with
    // the picture.
    height = static_cast<int>(getContentSize().height);
}

void JumpHero::place() { setPosition(nextPosition); }

// Half the width is a whole number and the result is cut towards zero: with width 61 and x 100.7,
// half is 30 and the left edge is 70.
int JumpHero::left() const { return static_cast<int>(getPositionX() - static_cast<float>(width >> 1)); }
int JumpHero::bottom() const { return static_cast<int>(getPositionY() - static_cast<float>(height >> 1)); }
int JumpHero::nextLeft() const { return static_cast<int>(nextPosition.x - static_cast<float>(width >> 1)); }
int JumpHero::nextRight() const { return static_cast<int>(nextPosition.x + static_cast<float>(width >> 1)); }
int JumpHero::nextBottom() const { return static_cast<int>(nextPosition.y - static_cast<float>(height >> 1)); }

// Uses the present position, not nextPosition, so before place() it still describes the previous
// tick.
sprig::Rect JumpHero::getRect() const {
    return sprig::Rect(static_cast<float>(left()), static_cast<float>(bottom()), static_cast<float>(width),
                       static_cast<float>(height));
}

// next must be a new object, never the current state, which is deleted here. A new state may land
// at the old one's address, so only the counter shows reliably that the state was replaced.
void JumpHero::changeState(HeroState* next) {
    delete state;
    state = next;
    ++stateGeneration;
}

// Only sets the flag and turns the picture upside down; update() does not look at the flag, so
// gravity keeps pulling the hero down.
void JumpHero::dieBecauseMonster() {
    setJustDrop(true);
    setScaleY(-1.0f);
}

// Undoes a death and any powered flight, and places the hero at rest. The defence ball, its shield
// and its timer are not touched.
void JumpHero::comeBackAt(const sprig::Vec2& at) {
    if (!state || state->getStateName() != HeroState::kNormal) changeState(new NormalState(this));
    stopAllActions();  // a spin or a state's timer of the life before
    // Worn items run their removal timers on themselves, out of reach of the hero's
    // stopAllActions(), so they are taken off separately.
    for (int tag : {kDragonFlyTag, kWingTag}) {
        if (sprig::Node* worn = getChildByTag(tag)) worn->removeFromParent();
    }
    justDrop = false;
    setScaleY(1.0f);
    setRotation(0.0f);
    velocity = sprig::Vec2(0, 0);
    // Both positions are set, so the present and next edges agree until the next update().
    nextPosition = at;
    setPosition(at);
}

void JumpHero::eatWingItem() {
    // A spring's spin is not interrupted, and the call then has no effect; any other state is
    // replaced by flight.
    if (state && state->getStateName() == HeroState::kSpring) return;
    changeState(new FlyState(this));
}

// --- defence ball ----------------------------------------------------------------------------------

void JumpHero::addDefenceBall() {
    GameSound::playEffect("defenceBall.wav");
    isHaveDefenceBall = true;

    const sprig::Size size = getContentSize();
    // A second ball replaces the first; otherwise two nodes would share a tag and the fade would
    // find only one of them.
    if (sprig::Node* old = getChildByTag(kDefenceBallTag)) old->removeFromParent();
    if (sprig::Node* old = getChildByTag(kShieldTag)) old->removeFromParent();
    // Stops a fade already running, which would otherwise go on with the new ball and remove it
    // early.
    ballFading = false;

    // The ball alone is a dot circling the hero; what it gives is a shield, so the hero is drawn inside
    // a bubble (the one items float in on the boards) for as long as the ball is worn.
    if (auto* shield = sprig::Sprite::createWithSpriteFrameName("itemBg.png")) {
        addChild(shield, 1, kShieldTag);
        shield->setPosition(size.width * 0.5f, size.height * 0.5f);
        const float across = shield->getContentSize().width;
        // Scales the bubble to a fixed width whatever its picture's size: one 54 wide would get a
        // scale of 2.
        if (across > 0) shield->setScale(kShieldAcross / across);
        shield->setColor(sprig::Color3B(190, 250, 255));  // the ball's cyan
        shield->setOpacity(kShieldOpacity);
    }

    if (auto* ball = sprig::Sprite::createWithSpriteFrameName("defenceBall.png")) {
        addChild(ball, 0, kDefenceBallTag);
        ball->setPosition(size.width * 0.5f, size.height * 0.5f + 10.0f);
        OvalConfig orbit;
        orbit.centerPosition = ball->getPosition();
        orbit.aLength = 60.0f;
        orbit.bLength = 20.0f;
        orbit.isForward = true;
        orbit.zOrder = {-1, 0};  // behind the hero on the upper arc, in front on the lower
        ball->runAction(sprig::RepeatForever::create(MoveOvalBy::create(1.0f, orbit)));
    }

    // The old timer has to go: with balls taken at 0 s and 5 s it would start the fade at 12 s
    // instead of 17 s.
    if (sprig::Node* oldTimer = getChildByTag(kBallTimerTag)) {
        oldTimer->stopAllActions();
        oldTimer->removeFromParent();
    }
    // The timer runs on a node of its own, so stopping the hero's actions, as comeBackAt() does,
    // does not stop it.
    sprig::Node* timer = sprig::Node::create();
    addChild(timer, 0, kBallTimerTag);
    timer->runAction(sprig::Sequence::create(
        {sprig::DelayTime::create(12.0f), sprig::CallFunc::create([this, timer] { runRemoveDefenceBallAction(timer); })}));
}

// Only starts the fade. isHaveDefenceBall stays true until checkAndRemoveBall() has finished it.
void JumpHero::runRemoveDefenceBallAction(sprig::Node* timer) {
    ballFading = true;
    ballFadeTime = 0.0f;
    if (timer) timer->removeFromParent();
}

void JumpHero::checkAndRemoveBall(float dt) {
    if (!ballFading) return;
    ballFadeTime += dt;
    sprig::Node* ball = getChildByTag(kDefenceBallTag);
    sprig::Node* shield = getChildByTag(kShieldTag);
    // Runs from 1 down to 0 and may end below 0, hence the checks before the casts, as a negative
    // float does not convert to an unsigned byte. Halfway, the ball is at 127 and the shield at
    // 105.
    const float left = 1.0f - ballFadeTime / ballFadeDuration;
    if (ball) {
        const float opacity = left * 255.0f;
        ball->setOpacity(opacity > 0.0f ? static_cast<std::uint8_t>(opacity) : 0);
    }
    if (shield) {
        const float opacity = left * static_cast<float>(kShieldOpacity);
        shield->setOpacity(opacity > 0.0f ? static_cast<std::uint8_t>(opacity) : 0);
    }
    if (ballFadeTime >= ballFadeDuration) {
        ballFading = false;
        isHaveDefenceBall = false;
        if (ball) ball->removeFromParent();
        if (shield) shield->removeFromParent();
    }
}

// --- worn help items --------------------------------------------------------------------------------

void JumpHero::wearDragonFly() {
    DragonFly* dragonFly = DragonFly::create();
    if (!dragonFly) return;
    addChild(dragonFly, 0, kDragonFlyTag);
    dragonFly->setPosition(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight() + 20));
    // The delay equals the one in HelicopterState, so the dragonfly comes off as the powered climb
    // ends.
    dragonFly->runAction(sprig::Sequence::create(
        {sprig::DelayTime::create(7.0f), sprig::CallFunc::create([this] { RemoveDragonFly(); })}));
}

// Takes off the worn dragonfly and has the world show a separate one being thrown off; without a
// world it just disappears.
void JumpHero::RemoveDragonFly() {
    if (sprig::Node* worn = getChildByTag(kDragonFlyTag)) worn->removeFromParent();
    if (GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer) world->addDragonFlyAndRemoveIt();
}

void JumpHero::wearWing() {
    Wing* wing = Wing::create();
    if (!wing) return;
    addChild(wing, -1, kWingTag);  // behind the hero's image
    wing->setPosition(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f + 15.0f);
    // The same 8 s as FlyState's timer; change the two together.
    wing->runAction(
        sprig::Sequence::create({sprig::DelayTime::create(8.0f), sprig::CallFunc::create([this] { RemoveWing(); })}));
}

// Works like RemoveDragonFly(): the worn wing goes and the world adds its own copy.
void JumpHero::RemoveWing() {
    if (sprig::Node* worn = getChildByTag(kWingTag)) worn->removeFromParent();
    if (GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer) world->addWingAndRemoveIt();
}
