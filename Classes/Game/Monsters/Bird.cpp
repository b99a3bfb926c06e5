/*
 * Makes a bird from the common monster set-up plus a looping cry and a three-frame animation, and
 * silences the cry when the bird leaves the scene.
 */
#include "Game/Monsters/Bird.h"

#include <new>

#include "Game/Utils/GameSound.h"

Bird* Bird::create() {
    auto* bird = new (std::nothrow) Bird();
    if (bird && bird->initWithSpriteFrameName("bird0.png")) {
        bird->autorelease();
        bird->extraInit();
        return bird;
    }
    delete bird;
    return nullptr;
}

void Bird::extraInit() {
    Monster::extraInit();
    startCryAndAnimation("bird.wav", "birdAni", "bird%d.png", 3);
}

void Bird::onExit() {
    Monster::onExit();
    GameSound::stopEffect(static_cast<int>(soundId));
}
