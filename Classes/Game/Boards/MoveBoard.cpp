#include "Game/Boards/MoveBoard.h"

#include <cstdlib>

#include "engine/actions/BasicActions.h"
#include "Game/Boards/BoardSlide.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameSound.h"

MoveBoard* MoveBoard::create() { return create(sprig::Vec2::ZERO); }

MoveBoard* MoveBoard::create(const sprig::Vec2& position) { return makeBoard<MoveBoard>("moveBoard.png", position); }

MoveBoard::MoveBoard() { direction = randomBoardDirection(*this, lrand48()); }

void MoveBoard::initItem() {
    type = JumpBoardType::Move;
    JumpBoard::initItem();
    addSmoke();
}

void MoveBoard::addSmoke() {
    auto* smoke = sprig::Sprite::createWithSpriteFrameName("smoke.png");
    if (!smoke) return;
    // The puff leaves the board's right end in its own coordinates: its trailing end, as the board is
    // mirrored when it moves right.
    const sprig::Size size = getContentSize();
    const sprig::Vec2 start(size.width, size.height * 0.5f);
    addChild(smoke, 0, kSmokeTag);
    smoke->setPosition(start);
    smoke->setScale(0.3f);
    auto* puff = sprig::Spawn::create({sprig::MoveTo::create(0.5f, start + sprig::Vec2(50.0f, 0.0f)),
                                       sprig::ScaleTo::create(0.5f, 1.0f), sprig::FadeTo::create(0.5f, 0)});
    smokePuff = sprig::RefPtr<sprig::RepeatForever>(sprig::RepeatForever::create(
        sprig::Sequence::create({puff, sprig::CallFunc::create([this] { resetSmoke(); })})));
    smoke->runAction(smokePuff.get());
}

void MoveBoard::resetSmoke() {
    sprig::Node* smoke = getChildByTag(kSmokeTag);
    if (!smoke) return;
    const sprig::Size& size = getContentSize();
    smoke->setPosition(size.width, size.height * 0.5f);
    smoke->setScale(0.3f);
    smoke->setOpacity(255);
}

void MoveBoard::update(float, JumpHero*) { direction = slideBoard(*this, direction, 2.0f); }

void MoveBoard::collisionWithHero(JumpHero* hero) {
    if (!checkCollision(hero)) return;
    GameSound::playEffect("normalBoard.wav");
    hero->setVelocity(sprig::Vec2(hero->getVelocity().x, 25.0f));
}

// The direction stays what it was at the end of the last use.
// A fresh smoke: at the trailing end, small and opaque, its puff from the start. The smoke of the last use
// is that smoke once reset; only a board that lost it gets a new one.
void MoveBoard::reuseInit() {
    JumpBoard::reuseInit();
    sprig::Node* smoke = getChildByTag(kSmokeTag);
    if (smoke == nullptr || !smokePuff) {
        removeChildByTag(kSmokeTag);
        addSmoke();
        return;
    }
    smoke->stopAllActions();
    resetSmoke();
    smoke->runAction(smokePuff.get());
}
