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
    startCryAndAnimation("crabEffect.wav", "crabAni", "crab%d.png", 2);
}

void Crab::onExit() {
    Monster::onExit();
    GameSound::stopEffect(static_cast<int>(soundId));
}
