#include "Game/Boards/MoveLittleBoard.h"

#include <cstdlib>

#include "engine/actions/BasicActions.h"
#include "Game/Boards/BoardSlide.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"

MoveLittleBoard* MoveLittleBoard::create() { return create(sprig::Vec2::ZERO); }

MoveLittleBoard* MoveLittleBoard::create(const sprig::Vec2& position) {
    return makeBoard<MoveLittleBoard>("cloudBoard0.png", position);
}

MoveLittleBoard::MoveLittleBoard() { direction = randomBoardDirection(*this, lrand48()); }

void MoveLittleBoard::initItem() {
    type = JumpBoardType::MoveLittle;
    JumpBoard::initItem();
    height = 31;  // the landing line, whatever the picture's height
}

void MoveLittleBoard::update(float, JumpHero*) {
    if (stopped) return;
    direction = slideBoard(*this, direction, 3.0f);
}

void MoveLittleBoard::collisionWithHero(JumpHero* hero) {
    if (!checkCollision(hero)) return;
    GameSound::playEffect("square.wav");
    hero->setVelocity(sprig::Vec2(hero->getVelocity().x, 25.0f));
    setSpriteFrame("cloudBoard1.png");
    // Every move-little board in the world twitches, this one included.
    if (GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer) world->moveBoard();
}

// Each start arms its own timer, so a board started twice stops when the earliest one ends.
void MoveLittleBoard::moveLittle() {
    stopped = false;
    runAction(sprig::Sequence::create({sprig::DelayTime::create(0.7f), sprig::CallFunc::create([this] { stopMove(); })}));
}

void MoveLittleBoard::stopMove() {
    stopped = true;
    setSpriteFrame("cloudBoard0.png");
}

void MoveLittleBoard::reuseInit() {
    JumpBoard::reuseInit();
    stopped = true;
    setSpriteFrame("cloudBoard0.png");
}
