/*
 * Shows the pause menu and carries out the player's choice. init() stacks veil, band and button
 * row, while onEnter() hooks up touches and the back key once the layer joins a running scene.
 * Continuing wakes the GameMainLayer parent and takes only this layer away; the other two choices
 * replace the whole scene with a fade.
 */
#include "Game/Layers/GamePauseLayer.h"

#include <new>

#include "Front/GameStartLayer.h"
#include "Game/Layers/BlankLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/MenuLayerParts.h"
#include "Game/Utils/GameSound.h"
#include "engine/app/Director.h"
#include "engine/app/TransitionFade.h"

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
    MenuLayerParts::addBand(this);  // after the veil: the band stays bright
    initMenu();
    return true;
}

void GamePauseLayer::initBg() { MenuLayerParts::addDimmer(this); }

void GamePauseLayer::initMenu() {
    MenuLayerParts::addButtonRow(this, {
        {"continue.png", [this](sprig::Ref* sender) { continueCallback(sender); }},
        {"restart.png", [this](sprig::Ref* sender) { restartCallback(sender); }},
        {"backMenu.png", [this](sprig::Ref* sender) { backMenuCallback(sender); }},
    });
}

void GamePauseLayer::onEnter() {
    sprig::Layer::onEnter();
    MenuLayerParts::blockTouchesBelow(this);
    // The back key acts as the continue button; null is fine here because continueCallback()
    // ignores its sender.
    MenuLayerParts::answerBackKeyWith(this, [this] { continueCallback(nullptr); });
}

void GamePauseLayer::onExit() { sprig::Layer::onExit(); }

// Returning true claims the touch, which lets the swallowing listener from blockTouchesBelow()
// keep it from whatever lies behind.
bool GamePauseLayer::onTouchBegan(sprig::Touch*, sprig::Event*) { return true; }

void GamePauseLayer::continueCallback(sprig::Ref*) {
    GameSound::playEffect("button.wav");
    GameSound::playMusic("game_bg.mp3", true);
    // The parent must be looked up before removeFromParent(), which detaches the layer and may
    // free it, so nothing may follow the removal.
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
