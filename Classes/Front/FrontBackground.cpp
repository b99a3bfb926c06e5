/*
 * Centres the background picture and scales just its height, leaving the width as drawn; without
 * the picture the screen gets no background.
 */
#include "Front/FrontBackground.h"

#include "Game/Utils/GameUtils.h"
#include "engine/scene/Sprite.h"

void addFrontBackground(sprig::Node* screen, int zOrder) {
    sprig::Sprite* bg = sprig::Sprite::create("JumpGame/bg.png");
    if (!bg) return;  // reported by the engine, naming the file
    bg->setPosition(GameUtils::pointOffsetCenter(0, 0));
    bg->setScaleY(GameUtils::getSpriteYScaleRate(bg));
    screen->addChild(bg, zOrder);
}
