/*
 * Builds a layer with a dimmer, a band, a title and the address, which removes itself from its
 * parent when it is dismissed. create() hands out an autoreleased note, so the caller has to add
 * it to a parent to keep it. Touch and key handling waits for onEnter(), when the note joins a
 * running scene.
 */
#include "Front/FeedbackNote.h"

#include <new>

#include "Game/Layers/MenuLayerParts.h"
#include "Game/Utils/GameUtils.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "engine/scene/Label.h"

namespace {

constexpr float kTitleSize = 40;
constexpr float kAddressSize = 34;
constexpr float kTextRoom = 580;  // a long address is drawn smaller, inside the screen

}  // namespace

FeedbackNote* FeedbackNote::create(const std::string& address) {
    auto* note = new (std::nothrow) FeedbackNote();
    if (note && note->initWithAddress(address)) {
        note->autorelease();
        return note;
    }
    // Also reached with null after a failed allocation, which delete accepts.
    delete note;
    return nullptr;
}

bool FeedbackNote::initWithAddress(const std::string& address) {
    if (!sprig::Layer::init()) return false;
    address_ = address;
    MenuLayerParts::addDimmer(this);
    MenuLayerParts::addBand(this);
    const float w = GameUtils::getVisibleWidth();
    const float h = GameUtils::getVisibleHeight();
    auto* title = sprig::Label::createWithSystemFont(
        qo::QoCCResourceString::shared()->getUserLocString("suggestLabel"), "Arial", kTitleSize);
    title->setColor(sprig::Color3B(58, 37, 69));
    title->setPosition(w * 0.5f, h * 0.5f + 36);
    title->setFitWidth(kTextRoom);
    addChild(title, 1);
    auto* shown = sprig::Label::createWithSystemFont(address, "Arial", kAddressSize);
    shown->setColor(sprig::Color3B(58, 37, 69));
    shown->setPosition(w * 0.5f, h * 0.5f - 30);
    // Title and address share the same width limit, so neither runs past the screen's sides.
    shown->setFitWidth(kTextRoom);
    addChild(shown, 1);
    return true;
}

void FeedbackNote::onEnter() {
    sprig::Layer::onEnter();
    MenuLayerParts::blockTouchesBelow(this);
    MenuLayerParts::answerBackKeyWith(this, [this] { removeFromParent(); });
}

bool FeedbackNote::onTouchBegan(sprig::Touch*, sprig::Event*) {
    // Keep this the last use of the note: its parent lets go of it here.
    removeFromParent();
    return true;
}
