#include "Game/Layers/EndGameMenuLayer.h"

#include <new>

#include "Game/Layers/MenuLayerParts.h"
#include "Game/Utils/GameAtlases.h"
#include "engine/app/Director.h"
#include "engine/ui/EditBox.h"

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
    MenuLayerParts::addBand(this);
    // Added after the band, so the band is drawn dimmed.
    initBg();
    initMenu();
    return true;
}

void EndGameMenuLayer::initBg() { MenuLayerParts::addDimmer(this); }

// Where the application cannot end itself (a browser tab, which only its player closes) the menu offers
// no quit: a button that could only freeze the screen would fool the player.
void EndGameMenuLayer::initMenu() {
    if (!sprig::Device::canQuit()) {
        MenuLayerParts::addButtonRow(this, {{"continue.png", [this](sprig::Ref* sender) { continueCallback(sender); }}});
        return;
    }
    MenuLayerParts::addButtonRow(this, {
        {"continue.png", [this](sprig::Ref* sender) { continueCallback(sender); }},
        {"exitIcon.png", [this](sprig::Ref* sender) { quickGameCallback(sender); }},
    });
}

void EndGameMenuLayer::onEnter() {
    sprig::Layer::onEnter();
    // Lined up with the screen wherever the host stands, so that the veil covers all of it. A host
    // that moves must not hold the menu: it would carry it away from where it answers.
    if (sprig::Node* parent = getParent()) setPosition(parent->convertToNodeSpace(sprig::Vec2(0, 0)));
    MenuLayerParts::blockTouchesBelow(this);
    // Typed text must not go into a field the player cannot see.
    if (auto* field = dynamic_cast<sprig::EditBox*>(sprig::Director::getInstance()->getTextInputReceiver())) {
        coveredField_ = field;
        field->suspendTyping();
    }
}

void EndGameMenuLayer::onExit() {
    if (coveredField_) {
        coveredField_->resumeTyping();
        coveredField_.reset();
    }
    sprig::Layer::onExit();
}

bool EndGameMenuLayer::onTouchBegan(sprig::Touch*, sprig::Event*) { return true; }

void EndGameMenuLayer::continueCallback(sprig::Ref*) { removeFromParent(); }

// Whoever holds something the player has earned hears the engine's will-terminate notice first.
void EndGameMenuLayer::quickGameCallback(sprig::Ref*) { sprig::Director::getInstance()->end(); }
