/*
 * Builds a title sprite from an atlas frame and keeps one position for its user; nothing here
 * moves the sprite to it.
 */
#include "Front/TitleSprite.h"

#include <new>

TitleSprite* TitleSprite::create(const std::string& frameName) {
    auto* sprite = new (std::nothrow) TitleSprite();
    if (sprite && sprite->initWithSpriteFrameName(frameName)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

sprig::Vec2 TitleSprite::getTargetPosition() { return targetPosition_; }

void TitleSprite::setTargetPosition(sprig::Vec2 position) { targetPosition_ = position; }
