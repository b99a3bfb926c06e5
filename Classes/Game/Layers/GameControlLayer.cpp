/*
 * Puts the score bar, the pause button and the wing button on the screen and turns taps into calls
 * on the game scene or the hero. The layer registers itself in GameGlobal while it lives, so that
 * other code can reach it. Scores flow one way, from TotalScore to the label. The wing button is
 * made by addWingBtn and removed by wingCallback once the hero has taken the wing. A missing
 * picture leaves out its own part of the display, and the others still work.
 */
#include "Game/Layers/GameControlLayer.h"

#include <cstdio>
#include <new>

#include "Game/Hero/HeroState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

namespace {

constexpr float kPauseButtonTopGap = 4;  // between the pause button's top and the screen's

}  // namespace

GameControlLayer* GameControlLayer::create() {
    auto* layer = new (std::nothrow) GameControlLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The record is cleared only if it still names this layer, so a display registered later is not
// wiped out by the end of an older one.
GameControlLayer::~GameControlLayer() {
    GameGlobal* global = Singleton<GameGlobal>::instance();
    if (global->controlLayer == this) global->controlLayer = nullptr;
}

bool GameControlLayer::init() {
    if (!sprig::Layer::init()) return false;
    Singleton<GameGlobal>::instance()->controlLayer = this;
    initPauseBtn();
    initGameScore();
    return true;
}

void GameControlLayer::initPauseBtn() {
    auto* image = sprig::Sprite::createWithSpriteFrameName("pauseMenu.png");
    if (!image) return;  // the engine has reported the missing frame
    auto* item = sprig::MenuItemSprite::create(image, image, [this](sprig::Ref* sender) { pauseCallback(sender); });
    auto* menu = sprig::Menu::create({item});
    addChild(menu, 2);
    // On a 640 by 960 screen a 60 by 60 picture is centred at (600, 926), leaving 10 free on the
    // right and 4 above.
    const sprig::Size size = image->getContentSize();
    // In the bar's right end, whole: its top stays a little under the screen's top edge.
    menu->setPosition(GameUtils::getVisibleWidth() - size.width / 2 - 10,
                      GameUtils::getVisibleHeight() - size.height / 2 - kPauseButtonTopGap);
}

// The parent has to be the GameMainLayer, which owns the pause layer and the world. Under another
// parent the click sounds and the music stops, but nothing is paused.
void GameControlLayer::pauseCallback(sprig::Ref* sender) {
    GameSound::playEffect("button.wav");
    GameSound::stopMusic();
    auto* main = dynamic_cast<GameMainLayer*>(getParent());
    if (!main) return;
    main->showPauseLayer();
    main->pauseGame();
}

void GameControlLayer::initGameScore() {
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    auto* bar = sprig::Sprite::createWithSpriteFrameName("topBg.png");
    // Without the bar there is no score label either, and updateScore then does nothing.
    if (!bar) return;
    addChild(bar, 0);
    const sprig::Size barSize = bar->getContentSize();
    bar->setPosition(w * 0.5f, h - barSize.height * 0.5f);

    auto* caption = sprig::Label::createWithSystemFont(
        qo::QoCCResourceString::shared()->getUserLocString("scoreLabel"), "Helvetica Neue Bold", 29,
        sprig::Size(0, 0), sprig::TextHAlignment::LEFT, sprig::TextVAlignment::TOP);
    bar->addChild(caption);
    caption->setAnchorPoint(sprig::Vec2(0, 0.5f));
    caption->setPosition(20, barSize.height / 2);

    scoreLabel_ = sprig::Label::createWithSystemFont("0", "Helvetica Neue", 30, sprig::Size(0, 0),
                                                     sprig::TextHAlignment::LEFT, sprig::TextVAlignment::TOP);
    bar->addChild(scoreLabel_);
    scoreLabel_->setAnchorPoint(sprig::Vec2(0, 0.5f));
    // A caption 90 wide runs from 20 to 110 and the digits begin at 130. They are anchored at
    // their left edge, so a longer score grows to the right only.
    scoreLabel_->setPosition(caption->getContentSize().width + 20 + 20, barSize.height / 2);
}

void GameControlLayer::updateScore() {
    if (!scoreLabel_) return;
    // The longest 32-bit value, -2147483648, needs 12 bytes with its terminator.
    char digits[20];
    std::snprintf(digits, sizeof digits, "%d", TotalScore);
    scoreLabel_->setString(digits);
}

void GameControlLayer::addWingBtn() {
    // A second wing taken while the button is up adds no second button.
    if (getChildByTag(kWingMenuTag)) return;
    auto* image = sprig::Sprite::createWithSpriteFrameName("itemCircle.png");
    if (!image) return;
    // The wing on the button says what it does, as on the tutorial's last page.
    if (auto* wing = sprig::Sprite::createWithSpriteFrameName("wingIcon.png")) {
        const sprig::Size circle = image->getContentSize();
        wing->setPosition(circle.width * 0.5f, circle.height * 0.5f);
        image->addChild(wing);
    }
    auto* item = sprig::MenuItemSprite::create(image, image, [this](sprig::Ref* sender) { wingCallback(sender); });
    wingMenu_ = sprig::Menu::create({item});
    addChild(wingMenu_, 0);
    wingMenu_->setPosition(GameUtils::getVisibleWidth() - 100, 100);
    wingMenu_->setTag(kWingMenuTag);
}

void GameControlLayer::wingCallback(sprig::Ref* sender) {
    GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer;
    JumpHero* hero = world ? world->getHero() : nullptr;
    if (!hero) return;
    // This and the other early returns come before eatWingItem, so a refused tap leaves the button
    // up for another try.
    if (hero->getJustDrop()) return;
    if (hero->getState() && hero->getState()->getStateName() == HeroState::kHelicopter) return;
    hero->eatWingItem();
    if (wingMenu_) {
        wingMenu_->removeFromParent();
        // The layer keeps only a plain pointer, so it is cleared along with the removal;
        // addWingBtn can then show a new button.
        wingMenu_ = nullptr;
    }
}
