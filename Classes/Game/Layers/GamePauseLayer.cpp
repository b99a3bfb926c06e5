#include "Game/Layers/GamePauseLayer.h"

#include <new>
#include <vector>

#include "Front/GameStartLayer.h"
#include "Game/Layers/BlankLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

GamePauseLayer* GamePauseLayer::create() {
    auto* layer = new (std::nothrow) GamePauseLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GamePauseLayer::init() {
    if (!sprig::Layer::init()) return false;
    initBg();
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    auto* band = sprig::LayerColor::create(sprig::Color4B(220, 229, 220, 255), w, 176);
    addChild(band, 0);
    band->setPosition(0, h * 0.5f - 88);
    initMenu();
    return true;
}

void GamePauseLayer::initBg() {
    addChild(sprig::LayerColor::create(sprig::Color4B(0, 0, 0, 102)), 0);
}

void GamePauseLayer::initMenu() {
    struct Button {
        const char* frame;
        void (GamePauseLayer::*callback)(sprig::Ref*);
    };
    const Button buttons[] = {
        {"continue.png", &GamePauseLayer::continueCallback},
        {"restart.png", &GamePauseLayer::restartCallback},
        {"backMenu.png", &GamePauseLayer::backMenuCallback},
    };
    std::vector<sprig::MenuItem*> items;
    for (const Button& button : buttons) {
        auto* image = sprig::Sprite::createWithSpriteFrameName(button.frame);
        if (!image) continue;  // reported by the engine; the other buttons still work
        auto callback = button.callback;
        items.push_back(sprig::MenuItemSprite::create(image, image,
                                                      [this, callback](sprig::Ref* sender) { (this->*callback)(sender); }));
    }
    auto* menu = sprig::Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(50);
    addChild(menu, 1);
    menu->setPosition(GameUtils::getVisibleWidth() * 0.5f, GameUtils::getVisibleHeight() * 0.5f);
}

void GamePauseLayer::onEnter() {
    sprig::Layer::onEnter();
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}

void GamePauseLayer::onExit() { sprig::Layer::onExit(); }

bool GamePauseLayer::onTouchBegan(sprig::Touch*, sprig::Event*) { return true; }

void GamePauseLayer::continueCallback(sprig::Ref*) {
    GameSound::playEffect("button.wav");
    GameSound::playMusic("game_bg.mp3", true);
    if (auto* main = dynamic_cast<GameMainLayer*>(getParent())) main->continueGame();
    removeFromParent();
}

void GamePauseLayer::restartCallback(sprig::Ref*) {
    GameSound::playEffect("button.wav");
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.3f, BlankLayer::createScene()));
}

void GamePauseLayer::backMenuCallback(sprig::Ref*) {
    GameSound::playEffect("button.wav");
    sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(0.5f, GameStartLayer::createScene()));
}
