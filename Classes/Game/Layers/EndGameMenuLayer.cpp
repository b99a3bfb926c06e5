#include "Game/Layers/EndGameMenuLayer.h"

#include <new>
#include <vector>

#include "Game/Utils/GameAtlases.h"
#include "Game/Utils/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"

EndGameMenuLayer* EndGameMenuLayer::create() {
    auto* layer = new (std::nothrow) EndGameMenuLayer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool EndGameMenuLayer::init() {
    if (!sprig::Layer::init()) return false;
    // The title and settings screens do not load the game atlas; the menu's pictures live there.
    GameAtlases::loadGameObject();
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    auto* band = sprig::LayerColor::create(sprig::Color4B(220, 229, 220, 255), w, 176);
    addChild(band, 0);
    band->setPosition(0, h * 0.5f - 88);
    // Added after the band, so the band is drawn dimmed.
    initBg();
    initMenu();
    return true;
}

void EndGameMenuLayer::initBg() {
    addChild(sprig::LayerColor::create(sprig::Color4B(0, 0, 0, 102)), 0);
}

void EndGameMenuLayer::initMenu() {
    struct Button {
        const char* frame;
        void (EndGameMenuLayer::*callback)(sprig::Ref*);
    };
    const Button buttons[] = {
        {"continue.png", &EndGameMenuLayer::continueCallback},
        {"exitIcon.png", &EndGameMenuLayer::quickGameCallback},
    };
    std::vector<sprig::MenuItem*> items;
    for (const Button& button : buttons) {
        auto* image = sprig::Sprite::createWithSpriteFrameName(button.frame);
        if (!image) continue;
        auto callback = button.callback;
        items.push_back(sprig::MenuItemSprite::create(image, image,
                                                      [this, callback](sprig::Ref* sender) { (this->*callback)(sender); }));
    }
    auto* menu = sprig::Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(50);
    addChild(menu, 1);
    menu->setPosition(GameUtils::getVisibleWidth() * 0.5f, GameUtils::getVisibleHeight() * 0.5f);
}

void EndGameMenuLayer::onEnter() {
    sprig::Layer::onEnter();
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event* e) { return onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
}

void EndGameMenuLayer::onExit() { sprig::Layer::onExit(); }

bool EndGameMenuLayer::onTouchBegan(sprig::Touch*, sprig::Event*) { return true; }

void EndGameMenuLayer::continueCallback(sprig::Ref*) { removeFromParent(); }

// Whoever holds something the player has earned hears the engine's will-terminate notice first.
void EndGameMenuLayer::quickGameCallback(sprig::Ref*) { sprig::Director::getInstance()->end(); }
