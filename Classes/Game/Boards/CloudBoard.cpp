#include "Game/Boards/CloudBoard.h"

#include "engine/actions/BasicActions.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameSound.h"

CloudBoard* CloudBoard::create() { return create(sprig::Vec2::ZERO); }

CloudBoard* CloudBoard::create(const sprig::Vec2& position) {
    return makeBoard<CloudBoard>("blankBoard.png", position);
}

void CloudBoard::initItem() {
    type = JumpBoardType::Cloud;
    JumpBoard::initItem();
    // The board's own frame is blank; the two halves, hinged at their outer ends, make its picture.
    const sprig::Size size = getContentSize();
    if (auto* half = sprig::Sprite::createWithSpriteFrameName("boardLeft.png")) {
        addChild(half, 0, kLeftHalfTag);
        half->setAnchorPoint(sprig::Vec2(0.0f, 0.5f));
        half->setPosition(0.0f, size.height * 0.5f);
    }
    if (auto* half = sprig::Sprite::createWithSpriteFrameName("boardRight.png")) {
        addChild(half, 0, kRightHalfTag);
        half->setAnchorPoint(sprig::Vec2(1.0f, 0.5f));
        half->setPosition(size.width, size.height * 0.5f);
    }
}

void CloudBoard::collisionWithHero(JumpHero* hero) {
    if (!checkCollision(hero)) return;
    GameSound::playEffect("cloudBoard.wav");
    hero->setVelocity(sprig::Vec2(hero->getVelocity().x, 25.0f));
    // It breaks in the middle and sinks away.
    if (sprig::Node* half = getChildByTag(kLeftHalfTag)) half->runAction(sprig::RotateTo::create(0.5f, 30.0f));
    if (sprig::Node* half = getChildByTag(kRightHalfTag)) half->runAction(sprig::RotateTo::create(0.5f, -30.0f));
    runAction(sprig::Sequence::create({sprig::MoveTo::create(1.0f, getPosition() + sprig::Vec2(0.0f, -500.0f)),
                                       sprig::CallFunc::create([this] { removeBoard(); })}));
}

void CloudBoard::update(float, JumpHero*) {}

// Whole and level again, shown, and without an item the last run left uneaten.
void CloudBoard::reuseInit() {
    JumpBoard::reuseInit();
    stopAllActions();
    for (int tag : {kLeftHalfTag, kRightHalfTag}) {
        if (sprig::Node* half = getChildByTag(tag)) {
            half->stopAllActions();
            half->setRotation(0.0f);
        }
    }
}
