/*
 * Builds the page from the shared helppage functions, then adds a rocking phone and, without a
 * motion sensor, two keys pressing in time with it. Tilt readings go to the hero, and update
 * advances the hero and the boards and watches the hero's x. Reaching a goal sets done_, swaps the
 * tips for a new caption and, after two seconds, leads to HelpLayer2.
 */
#include "Front/HelpLayer1.h"

#include <algorithm>
#include <cmath>

#include "Front/HelpLayer2.h"
#include "Front/HelpPage.h"
#include "Game/Boards/JumpBoard.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameUtils.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kTiltPictureY = 380;  // the pivot of the rocking phone
constexpr float kTiltDegrees = 30;
constexpr float kTiltPictureFloorGap = 10;

}  // namespace

sprig::Scene* HelpLayer1::createScene() {
    sprig::Scene* scene = sprig::Scene::create();
    if (HelpLayer1* layer = HelpLayer1::create()) scene->addChild(layer);
    return scene;
}

HelpLayer1* HelpLayer1::create() { return sprig::createWithInit<HelpLayer1>(); }

HelpLayer1::~HelpLayer1() { unschedule(&HelpLayer1::update); }

bool HelpLayer1::init() {
    if (!Layer::init()) return false;
    xFactor_ = helppage::setUp(this);
    hero_ = helppage::addHero(this);
    initLabel();
    // The floor must be laid before addTiltPicture, which takes its height from the first board;
    // the keys in turn take theirs from the picture, so they come last.
    initBottomBoards();
    schedule(&HelpLayer1::update, 0.016f);
    addTiltPicture();
    if (!sprig::Device::hasMotionSensor()) addArrowKeys();
    return true;
}

void HelpLayer1::initLabel() { label_ = helppage::addCaption(this, "HowToPlay1", 45); }

void HelpLayer1::initBottomBoards() { helppage::layFloor(this, boards_); }

// The pivot at 380, or higher where the floor (a quarter up a tall screen) would hide the phone's lower
// corners as it rocks 30 degrees either way.
float HelpLayer1::tiltPictureY() const {
    // Without a picture or a floor there is nothing to clear, and the plain height will do.
    if (!tiltPicture_ || boards_.empty()) return kTiltPictureY;
    const sprig::Size size = tiltPicture_->getContentSize();
    const double tilt = kTiltDegrees * 3.14159265358979 / 180.0;
    // How far the lower corner drops below the pivot, which sits a fifth up the picture and midway
    // across. For a picture 200 by 300 at 30 degrees: 60 * 0.866 + 100 * 0.5, about 102. With the
    // floor's top at 240 that asks for 352, so 380 stands; with it at 300 the pivot rises to 412.
    const float lowestCorner = static_cast<float>(size.height * 0.2 * std::cos(tilt) + size.width * 0.5 * std::sin(tilt));
    return std::max(kTiltPictureY, static_cast<float>(boards_.front()->top()) + lowestCorner + kTiltPictureFloorGap);
}

void HelpLayer1::addTiltPicture() {
    tiltPicture_ = sprig::Sprite::create("JumpGame/accelerateTip.png");
    if (!tiltPicture_) return;
    tiltPicture_->setAnchorPoint(sprig::Vec2(0.5f, 0.2f));
    tiltPicture_->setPosition(GameUtils::getVisibleWidth() * 0.5f, tiltPictureY());
    // The first swing starts upright and covers 30 degrees; later ones cover 60 in the same 0.5 s.
    tiltPicture_->runAction(sprig::RepeatForever::create(
        sprig::Sequence::create({sprig::RotateTo::create(0.5f, -kTiltDegrees), sprig::RotateTo::create(0.5f, kTiltDegrees)})));
    addChild(tiltPicture_, 0);
}

void HelpLayer1::addArrowKeys() {
    // The phone takes 0.5 s to tilt left, then 0.5 s to tilt right: each key is down for its half.
    const float w = GameUtils::getVisibleWidth();
    // Level with the middle of the phone, and clear of the floor (a quarter up) on the tallest screens.
    const float y = std::max((tiltPicture_ ? tiltPicture_->getPositionY() : kTiltPictureY) + 70,
                             GameUtils::getVisibleHeight() * 0.25f + 80);
    // The steps add up to one second whatever the delay (0.08 + 0.34 + 0.08 + 0.5), matching the
    // phone's full swing, so the keys stay in step with it. The side, -1 or 1, is kept in the x
    // scale; without it the left key would flip over while pressed.
    auto press = [](float side, float delay) {
        return sprig::RepeatForever::create(sprig::Sequence::create(
            {sprig::DelayTime::create(delay), sprig::ScaleTo::create(0.08f, 0.86f * side, 0.86f),
             sprig::DelayTime::create(0.34f), sprig::ScaleTo::create(0.08f, side, 1.0f),
             sprig::DelayTime::create(0.5f - delay)}));
    };
    leftKey_ = sprig::Sprite::create("JumpGame/arrowKeyTip.png");
    rightKey_ = sprig::Sprite::create("JumpGame/arrowKeyTip.png");
    // Both keys or neither: a single one would show half of the movement.
    if (!leftKey_ || !rightKey_) {
        leftKey_ = rightKey_ = nullptr;
        return;
    }
    leftKey_->setScaleX(-1);  // the same key, pointing left
    leftKey_->setPosition(w * 0.5f - 190, y);
    rightKey_->setPosition(w * 0.5f + 190, y);
    leftKey_->runAction(press(-1, 0));
    rightKey_->runAction(press(1, 0.5f));
    addChild(leftKey_, 0);
    addChild(rightKey_, 0);
}

void HelpLayer1::removeTips() {
    // Goes through the addresses of the members so that each can be set to null, leaving no
    // pointer to a removed sprite.
    for (sprig::Sprite** tip : {&tiltPicture_, &leftKey_, &rightKey_}) {
        if (!*tip) continue;
        (*tip)->removeFromParent();
        *tip = nullptr;
    }
}

void HelpLayer1::onAcceleration(sprig::Acceleration* acceleration, sprig::Event*) {
    // Does not look at done_, so tilt still reaches the hero during the pause before the next
    // page.
    helppage::applyTilt(hero_, *acceleration, xFactor_);
}

void HelpLayer1::update(float dt) {
    // Before the done_ check, so the hero and the boards keep moving during that pause.
    helppage::tick(hero_, boards_, dt);
    if (done_ || !hero_) return;
    const float x = hero_->getPositionX();
    // The goals themselves count: x = 100 or 540 finishes the page, 101 does not.
    if (x > kLeftGoalX && x < kRightGoalX) return;
    // Makes the ending happen once; otherwise each later step at the edge would queue another
    // change of page.
    done_ = true;
    removeTips();
    helppage::setCaption(label_, "HowToPlay5");
    runAction(sprig::Sequence::create({sprig::DelayTime::create(2.0f), sprig::CallFunc::create([this] { goNextTip(); })}));
}

void HelpLayer1::goNextTip() {
    // Switched off first, so that tilting no longer steers this page while it fades.
    sprig::Device::setAccelerometerEnabled(false);
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, HelpLayer2::createScene()));
}
