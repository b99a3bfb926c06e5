/*
 * Runs the page where the hero bounces on a floor of boards beside a button that gives him flight.
 * init builds it with the helppage functions and starts a 0.016 s tick; tilt readings set the
 * hero's sideways speed between ticks. An accepted press takes the button and arrow away, changes
 * the caption and starts a three-second delay that ends in goToMainLayer.
 */
#include "Front/HelpLayer3.h"

#include "Front/HelpPage.h"
#include "Game/Hero/HeroState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

sprig::Scene* HelpLayer3::createScene() {
    sprig::Scene* scene = sprig::Scene::create();
    if (HelpLayer3* layer = HelpLayer3::create()) scene->addChild(layer);
    return scene;
}

HelpLayer3* HelpLayer3::create() { return sprig::createWithInit<HelpLayer3>(); }

HelpLayer3::~HelpLayer3() { unschedule(&HelpLayer3::update); }

bool HelpLayer3::init() {
    if (!Layer::init()) return false;
    // setUp loads the atlases, so it runs before anything that is drawn from a sprite frame.
    xFactor_ = helppage::setUp(this);
    hero_ = helppage::addHero(this);
    initLabel();
    initBottomBoards();
    schedule(&HelpLayer3::update, 0.016f);
    addWingBtn();
    return true;
}

void HelpLayer3::initLabel() { label_ = helppage::addCaption(this, "HowToPlay3", 50); }

void HelpLayer3::initBottomBoards() { helppage::layFloor(this, boards_); }

void HelpLayer3::addWingBtn() {
    // The tag marks a button already on the page, so a second call adds nothing.
    if (getChildByTag(kWingButtonTag)) return;
    const float w = GameUtils::getVisibleWidth();
    sprig::Sprite* circle = sprig::Sprite::createWithSpriteFrameName("itemCircle.png");
    if (!circle) return;
    // Without the wing picture the bare circle still works as the button.
    if (sprig::Sprite* wing = sprig::Sprite::createWithSpriteFrameName("wingItem.png")) {
        wing->setScale(2.0f);
        wing->setPosition(circle->getContentSize().width / 2, circle->getContentSize().height / 2);
        circle->addChild(wing);
    }
    sprig::MenuItem* item = sprig::MenuItemSprite::create(circle, circle, [this](sprig::Ref* s) { wingCallback(s); });
    wingMenu_ = sprig::Menu::create({item});
    wingMenu_->setPosition(w - 100, 100);
    addChild(wingMenu_, 0, kWingButtonTag);

    arrow_ = sprig::Sprite::createWithSpriteFrameName("downArrow.png");
    if (!arrow_) return;
    arrow_->setPosition(w - 100, 200);
    // The arrow drops from 200 to 150 and climbs back in one second, ending where it began, so the
    // loop shows no jump.
    arrow_->runAction(sprig::RepeatForever::create(sprig::Sequence::create(
        {sprig::MoveTo::create(0.5f, sprig::Vec2(w - 100, 150)), sprig::MoveTo::create(0.5f, sprig::Vec2(w - 100, 200))})));
    addChild(arrow_, 0);
}

void HelpLayer3::wingCallback(sprig::Ref*) {
    // A refused press leaves the button in place, so the player can try again once the hero's
    // state allows it.
    if (!hero_ || hero_->getJustDrop() || hero_->getState()->getStateName() == HeroState::kHelicopter) return;
    hero_->eatWingItem();
    // Taking the button away also keeps the delayed move below from being started twice. The
    // pointers are cleared because the getters hand them out.
    if (wingMenu_) {
        wingMenu_->removeFromParent();
        wingMenu_ = nullptr;
    }
    if (arrow_) {
        arrow_->removeFromParent();
        arrow_ = nullptr;
    }
    helppage::setCaption(label_, "HowToPlay4");
    // The page keeps ticking during the delay, which leaves time to fly and to read the new
    // caption.
    runAction(sprig::Sequence::create({sprig::DelayTime::create(3.0f), sprig::CallFunc::create([this] { goToMainLayer(); })}));
}

void HelpLayer3::goToMainLayer() {
    GameSound::playEffect("start_game.wav");
    GameSound::stopMusic();
    sprig::KeyValueStore::getInstance().setBoolForKey("ShowTipKey", false);
    // Undoes the switching on done by setUp.
    sprig::Device::setAccelerometerEnabled(false);
    GameMainLayer::startClimb(0.5f);
}

void HelpLayer3::onAcceleration(sprig::Acceleration* acceleration, sprig::Event*) {
    helppage::applyTilt(hero_, *acceleration, xFactor_);
}

// With no hero, tick returns at once and the boards are not updated either.
void HelpLayer3::update(float dt) { helppage::tick(hero_, boards_, dt); }
