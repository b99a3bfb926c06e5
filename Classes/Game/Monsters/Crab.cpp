#include "Game/Monsters/Crab.h"

#include <new>

#include "Game/Utils/GameSound.h"

Crab* Crab::create() {
    auto* crab = new (std::nothrow) Crab();
    if (crab && crab->initWithSpriteFrameName("crab0.png")) {
        crab->autorelease();
        crab->extraInit();
        return crab;
    }
    delete crab;
    return nullptr;
}

void Crab::extraInit() {
    Monster::extraInit();
    // A crab walks on its board: its picture is drawn down over the gap every monster keeps above the
    // board, so its feet touch the board; its place and its hit box stay where every monster's are.
    if (height > 0) setAnchorPoint(sprig::Vec2(0.5f, 0.5f + kAboveBoard / static_cast<float>(height)));
    startCryAndAnimation("crabEffect.wav", "crabAni", "crab%d.png", 2);
}

void Crab::onExit() {
    Monster::onExit();
    GameSound::stopEffect(static_cast<int>(soundId));
}
