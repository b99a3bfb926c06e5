/*
 * Supplies the pieces a menu layer is assembled from: a dark veil, a light band, a centred button
 * row, and listeners for touches and the back key. Veil and band share z-order 0, so the one added
 * later is drawn on top, while the buttons sit above both at 1. Both listeners are tied to the
 * layer passed in.
 */
#include "Game/Layers/MenuLayerParts.h"

#include <utility>
#include <vector>

#include "Game/Utils/GameUtils.h"
#include "QoCCUtility/QoCCUtility.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace MenuLayerParts {

// Black at alpha 102 of 255, or 40 percent, so the scene behind stays visible.
void addDimmer(sprig::Node* layer) { layer->addChild(sprig::LayerColor::create(sprig::Color4B(0, 0, 0, 102)), 0); }

void addBand(sprig::Node* layer) {
    auto* band = sprig::LayerColor::create(sprig::Color4B(220, 229, 220, 255), GameUtils::getVisibleWidth(), 176);
    layer->addChild(band, 0);
    // Half of the 176 height is taken off to centre the band: at a visible height of 1000 it spans
    // 412 to 588, around the buttons at 500.
    band->setPosition(0, GameUtils::getVisibleHeight() * 0.5f - 88);
}

sprig::Menu* addButtonRow(sprig::Node* layer, std::initializer_list<Button> buttons) {
    std::vector<sprig::MenuItem*> items;
    for (const Button& button : buttons) {
        auto* image = sprig::Sprite::createWithSpriteFrameName(button.frame);
        // A missing frame drops its button, and the others close up.
        if (!image) continue;
        items.push_back(sprig::MenuItemSprite::create(image, image, button.callback));
    }
    auto* menu = sprig::Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(50);
    layer->addChild(menu, 1);
    menu->setPosition(GameUtils::getVisibleWidth() * 0.5f, GameUtils::getVisibleHeight() * 0.5f);
    return menu;
}

void blockTouchesBelow(sprig::Layer* layer) {
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    // Swallowing takes effect only for touches the layer's onTouchBegan() claims by returning
    // true.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [layer](sprig::Touch* t, sprig::Event* e) { return layer->onTouchBegan(t, e); };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
}

void answerBackKeyWith(sprig::Layer* layer, std::function<void()> continueButton) {
    if (!qo::QoCCUtility::isAndroid()) return;
    auto* keys = sprig::EventListenerKeyboard::create();
    keys->onKeyReleased = [button = std::move(continueButton)](sprig::KeyCode key, sprig::Event* event) {
        if (key != sprig::KeyCode::Back) return;
        if (event) event->stopPropagation();
        // Called last, since the callback may remove the layer that this listener belongs to.
        button();
    };
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
}

}  // namespace MenuLayerParts
