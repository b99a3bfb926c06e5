/*
 * A row with a caption and a switch that turns the sending of climbs on or off. The state belongs
 * to WorldService when the shared data has one, and otherwise to the key-value store under the
 * service's own key. The row keeps no copy: toggled reads the current state, flips it and writes
 * it back to the same place.
 */
#include "World/WorldSwitchRow.h"

#include <new>

#include "App/AppSharedData.h"
#include "Front/SwitchWidget.h"
#include "Game/Utils/GameSound.h"
#include "World/WorldService.h"
#include "World/WorldText.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/storage/KeyValueStore.h"

namespace {

bool sendingOn() {
    if (WorldService* world = AppSharedData::getInstance()->getWorld()) return world->sendingOn();
    // With nothing stored yet, sending counts as on.
    return sprig::KeyValueStore::getInstance().getBoolForKey(WorldService::kSendKey, true);
}

}  // namespace

WorldSwitchRow* WorldSwitchRow::create() {
    auto* row = new (std::nothrow) WorldSwitchRow();
    if (row && row->init() && row->build()) {
        row->autorelease();
        return row;
    }
    delete row;
    return nullptr;
}

bool WorldSwitchRow::build() {
    // The caption ends where the switch begins; the row's position is the switch's centre.
    caption_ = sprig::Label::createWithSystemFont(worldText("worldSendLabel"), "Arial", 30);
    caption_->setAnchorPoint(sprig::Vec2(1, 0.5f));
    // Anchored at its right edge, the caption ends 70 left of the switch's centre and, fitted to
    // 260, reaches no further left than -330.
    caption_->setPosition(-70, 0);
    caption_->setFitWidth(260);
    caption_->enableShadow();
    addChild(caption_);
    switch_ = SwitchWidget::create(sendingOn(), [this](sprig::Ref*) { toggled(); });
    if (switch_) addChild(switch_);
    return true;
}

void WorldSwitchRow::toggled() {
    const bool on = !sendingOn();
    sprig::log("WORLD: sending %s", on ? "on" : "off");
    if (WorldService* world = AppSharedData::getInstance()->getWorld()) world->setSendingOn(on);
    else sprig::KeyValueStore::getInstance().setBoolForKey(WorldService::kSendKey, on);
    if (on) GameSound::playEffect("button.wav");
}

void WorldSwitchRow::refreshCaption() {
    if (caption_) caption_->setString(worldText("worldSendLabel"));
}
