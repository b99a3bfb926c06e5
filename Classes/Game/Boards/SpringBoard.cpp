/*
 * A still platform whose landing replaces the hero's upward speed, plays the squash and puts the
 * hero into a new SpringState. The squash leaves a changed picture, which reuseInit puts back when
 * the board is taken again.
 */
#include "Game/Boards/SpringBoard.h"

#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Hero/SpringState.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"

SpringBoard* SpringBoard::create() { return create(sprig::Vec2::ZERO); }

SpringBoard* SpringBoard::create(const sprig::Vec2& position) {
    return makeBoard<SpringBoard>("mushroom0.png", position);
}

void SpringBoard::initItem() {
    type = JumpBoardType::Spring;
    JumpBoard::initItem();
    // Set after the base call, which would overwrite it with the picture's height; with the board
    // at y 100, top() is 140.
    height = 40;  // the landing line, whatever the picture's height
}

void SpringBoard::collisionWithHero(JumpHero* hero) {
    if (!checkCollision(hero)) return;
    sprig::log("spring board");
    GameSound::playEffect("mushroom.wav");
    hero->setVelocity(sprig::Vec2(hero->getVelocity().x, 62.5f));
    // The mushroom squashes once and keeps its last frame.
    if (sprig::Animation* squash = GameUtils::getAnimationByKeyAndFrameName("jumpSprint", "mushroom%d.png", 3, 0.1f)) {
        runAction(sprig::Animate::create(squash));
    }
    hero->changeState(new SpringState(hero));
}

void SpringBoard::update(float, JumpHero*) {}

void SpringBoard::reuseInit() {
    JumpBoard::reuseInit();
    setSpriteFrame("mushroom0.png");
}
