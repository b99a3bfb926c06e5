/*
 * Builds the bubble with its icon and applies its effect when the hero falls into it.
 * collisionWithHero() asks checkCollision() first, then changes the hero's state, adds a wing
 * button or gives a defence ball, depending on the type.
 */
#include "Game/Hero/EatItem.h"

#include <new>

#include "Game/Hero/HelicopterState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Utils/GameGlobal.h"

EatItem* EatItem::create(const EatItemType& type) {
    auto* item = new (std::nothrow) EatItem(type);
    if (item && item->initWithSpriteFrameName("itemBg.png")) {
        item->autorelease();
        item->extraInit();
        return item;
    }
    delete item;
    return nullptr;
}

std::string EatItem::getFrameNameByType(const EatItemType& type) {
    switch (type) {
        case EatItemType::DragonFly: return "dragonFlyItem.png";
        case EatItemType::Wing: return "wingItem.png";
        case EatItemType::DefenceBall: return "defenceBall.png";  // the ball it gives, as it circles the hero
    }
    return std::string();
}

EatItem::EatItem(EatItemType itemType) : type(itemType) {}

void EatItem::extraInit() {
    setAnchorPoint(sprig::Vec2(0.5f, 0.5f));
    const sprig::Size& size = getContentSize();
    width = static_cast<int>(size.width);
    height = static_cast<int>(size.height);
    // The icon is centred on the bubble; if its sprite cannot be created, the bubble stays empty
    // but still works.
    if (auto* icon = sprig::Sprite::createWithSpriteFrameName(getFrameNameByType(type))) {
        addChild(icon, 0);
        icon->setPosition(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
    }
}

// The item's own x is ignored and its y is added to the board's: a 70 × 70 item at y 60 on a board
// at (300, 500) gives a rectangle starting at (265, 525). Without a parent the board counts as
// standing at the origin.
sprig::Rect EatItem::getRect() const {
    // The item stands at its board's horizontal middle, so its world x is the board's x.
    const sprig::Vec2 board = getParent() ? getParent()->getPosition() : sprig::Vec2();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return sprig::Rect(board.x - w * 0.5f, getPositionY() + board.y - h * 0.5f, w, h);
}

bool EatItem::checkCollision(JumpHero* hero) const {
    // A hero killed by a monster has this flag set and collects nothing while it drops.
    if (hero->getJustDrop()) return false;
    if (!(hero->getVelocity().y < 0.0f)) return false;  // only a falling hero collects
    return getRect().intersectsRect(hero->getRect());
}

bool EatItem::collisionWithHero(JumpHero* hero) {
    if (!checkCollision(hero)) return false;
    switch (type) {
        case EatItemType::DragonFly:
            // The hero takes ownership of the new state and deletes the one it had.
            hero->changeState(new HelicopterState(hero));
            break;
        case EatItemType::Wing: {
            GameMainLayer* scene = Singleton<GameGlobal>::instance()->mainLayer;
            // A wing is not used at once: it becomes a button. Without a main layer or control
            // layer no button appears, yet the item still counts as eaten.
            if (GameControlLayer* hud = scene ? scene->getControlLayer() : nullptr) hud->addWingBtn();
            break;
        }
        case EatItemType::DefenceBall:
            hero->addDefenceBall();
            break;
    }
    // The item does not remove itself; the result tells the caller that it is used up.
    return true;
}
