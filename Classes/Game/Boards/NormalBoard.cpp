/*
 * A still platform: a landing plays a sound and replaces the hero's upward speed.
 */
#include "Game/Boards/NormalBoard.h"

#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameSound.h"

NormalBoard* NormalBoard::create() { return create(sprig::Vec2::ZERO); }

NormalBoard* NormalBoard::create(const sprig::Vec2& position) {
    return makeBoard<NormalBoard>("normalBoard.png", position);
}

// Not virtual: makeBoard calls it through the concrete board type, which is how this version gets
// to run.
void NormalBoard::initItem() {
    type = JumpBoardType::Normal;
    JumpBoard::initItem();
}

void NormalBoard::collisionWithHero(JumpHero* hero) {
    if (!checkCollision(hero)) return;
    GameSound::playEffect("normalBoard.wav");
    // Only y is replaced, so the sideways speed survives.
    hero->setVelocity(sprig::Vec2(hero->getVelocity().x, kBounceSpeed));
}

void NormalBoard::update(float, JumpHero*) {}

// As it was made: shown, and without an item the last run left uneaten.
void NormalBoard::reuseInit() { JumpBoard::reuseInit(); }
