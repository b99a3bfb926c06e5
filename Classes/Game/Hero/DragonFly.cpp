#include "Game/Hero/DragonFly.h"

#include <new>

#include "engine/actions/BasicActions.h"
#include "engine/scene/Sprite.h"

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
    }
    leaf = sprig::Sprite::createWithSpriteFrameName("dragonFlyLeaf.png");
    if (!leaf) return;
    addChild(leaf);
    leaf->setPosition(0.0f, columnHeight - 10.0f);
    // Squeezing the rotor across and back makes it seem to spin.
    leaf->runAction(sprig::RepeatForever::create(sprig::Sequence::create(
        {sprig::ScaleTo::create(0.1f, 0.2f, 1.0f), sprig::ScaleTo::create(0.1f, 1.0f, 1.0f)})));
}

void DragonFly::stopAction() {
    if (!leaf) return;
    leaf->stopAllActions();
    leaf->setScaleX(1.0f);
}
