/*
 * Builds the thrown mouth and tests it against monsters. The hit box is stored, not worked out per
 * test: setPosition rebuilds it from the size extraInit has read, and checkCollision compares that
 * stored box with the monster's own.
 */
#include "Game/Layers/Mouth.h"

#include <new>

#include "Game/Monsters/Monster.h"

Mouth* Mouth::create(const std::string& frameName) {
    auto* mouth = new (std::nothrow) Mouth();
    if (mouth && mouth->initWithSpriteFrameName(frameName)) {
        mouth->autorelease();
        mouth->extraInit();
        return mouth;
    }
    delete mouth;
    return nullptr;
}

// Reads the size but leaves rect alone, so the hit box holds only from the next setPosition on.
void Mouth::extraInit() {
    width = static_cast<int>(getContentSize().width);
    height = static_cast<int>(getContentSize().height);
    setAnchorPoint(sprig::Vec2(0.5f, 0.5f));
}

void Mouth::setPosition(const sprig::Vec2& position) {
    sprig::Sprite::setPosition(position);
    rect = getRealRect();
}

sprig::Rect Mouth::getRealRect() const {
    const sprig::Vec2& p = getPosition();
    return sprig::Rect(static_cast<float>(p.x - width * 0.5), static_cast<float>(p.y - height * 0.5),
                       static_cast<float>(width), static_cast<float>(height));
}

bool Mouth::checkCollision(Monster* monster) { return rect.intersectsRect(monster->getRect()); }

bool Mouth::collisionWithMonster(Monster* monster) {
    if (!checkCollision(monster)) return false;
    monster->die(getPosition());
    return true;
}
