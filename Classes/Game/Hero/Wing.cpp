/*
 * Builds the pair of wings the hero wears: each sprite turns about its own lower inner corner in
 * an endless back-and-forth rotation, until stopAction halts both.
 */
#include "Game/Hero/Wing.h"

#include <new>

#include "engine/actions/BasicActions.h"
#include "engine/scene/Sprite.h"

namespace {

// The stroke and its reverse cancel out, so the angle is back at its start after each 0.2 s cycle
// and never drifts.
sprig::Action* flap(float degrees) {
    auto* stroke = sprig::RotateBy::create(0.1f, degrees);
    return sprig::RepeatForever::create(sprig::Sequence::create({stroke, stroke->reverse()}));
}

}  // namespace

Wing* Wing::create() {
    auto* item = new (std::nothrow) Wing();
    if (item && item->init()) {
        item->autorelease();
        item->extraInit();
        return item;
    }
    delete item;
    return nullptr;
}

void Wing::extraInit() {
    // Both wings hinge at their inner lower corners, 40 apart, and flap in mirror image.
    leftWing = sprig::Sprite::createWithSpriteFrameName("wing.png");
    if (leftWing) {
        addChild(leftWing, 0);
        leftWing->setAnchorPoint(sprig::Vec2(1.0f, 0.0f));
        leftWing->setPosition(-20.0f, 0.0f);
        leftWing->runAction(flap(40.0f));
    }
    rightWing = sprig::Sprite::createWithSpriteFrameName("wing1.png");
    if (rightWing) {
        addChild(rightWing);
        rightWing->setAnchorPoint(sprig::Vec2(0.0f, 0.0f));
        rightWing->setPosition(20.0f, 0.0f);
        rightWing->runAction(flap(-40.0f));
    }
}

// Stopping can catch a wing mid-stroke, so the angle is set back to 0; a wing whose frame was
// missing is null and skipped.
void Wing::stopAction() {
    for (sprig::Sprite* wing : {leftWing, rightWing}) {
        if (!wing) continue;
        wing->stopAllActions();
        wing->setRotation(0.0f);
    }
}
