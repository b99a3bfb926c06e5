#include "Game/Hero/DragonFly.h"

#include <new>

#include "engine/actions/BasicActions.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kTailDrop = 8.0f;    // from the column picture's lower edge up to the tip of the tail
constexpr float kRotorDrop = 16.0f;  // from where the rotor was placed down to the top of the stalk

}  // namespace

DragonFly* DragonFly::create() {
    auto* item = new (std::nothrow) DragonFly();
    if (item && item->init()) {
        item->autorelease();
        item->extraInit();
        return item;
    }
    delete item;
    return nullptr;
}

void DragonFly::extraInit() {
    float columnHeight = 0.0f;
    if (auto* column = sprig::Sprite::createWithSpriteFrameName("dragonFlyColumn.png")) {
        addChild(column, 0);
        column->setPosition(0.0f, 0.0f);
        columnHeight = column->getContentSize().height;
        // Drawn down so the tip of the bug's tail rests on the hero's head instead of above it.
        if (columnHeight > 0) column->setAnchorPoint(sprig::Vec2(0.5f, 0.5f + kTailDrop / columnHeight));
    }
    leaf = sprig::Sprite::createWithSpriteFrameName("dragonFlyLeaf.png");
    if (!leaf) return;
    addChild(leaf);
    leaf->setPosition(0.0f, columnHeight - 10.0f);
    // Drawn down so its hub sits on the top of the bug's stalk: the rotor turns on the bug, not above it.
    const float leafHeight = leaf->getContentSize().height;
    if (leafHeight > 0) leaf->setAnchorPoint(sprig::Vec2(0.5f, 0.5f + kRotorDrop / leafHeight));
    // Squeezing the rotor across and back makes it seem to spin.
    leaf->runAction(sprig::RepeatForever::create(sprig::Sequence::create(
        {sprig::ScaleTo::create(0.1f, 0.2f, 1.0f), sprig::ScaleTo::create(0.1f, 1.0f, 1.0f)})));
}

void DragonFly::stopAction() {
    if (!leaf) return;
    leaf->stopAllActions();
    leaf->setScaleX(1.0f);
}
