#include "Game/Boards/JumpBoard.h"

#include "Game/Hero/EatItem.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Utils/GameUtils.h"

void JumpBoard::collisionWithHero(JumpHero*) {}

void JumpBoard::update(float, JumpHero*) {}

void JumpBoard::reuseInit() {
    setVisible(true);
    if (eatItem) {
        eatItem->removeFromParent();
        eatItem = nullptr;
    }
}

void JumpBoard::initItem() {
    const sprig::Size& size = getContentSize();
    width = static_cast<int>(size.width);
    height = static_cast<int>(size.height);
    setAnchorPoint(sprig::Vec2(0.5f, 0.0f));
}

int JumpBoard::left() const { return static_cast<int>(getPositionX() - static_cast<float>(width >> 1)); }
int JumpBoard::right() const { return static_cast<int>(getPositionX() + static_cast<float>(width >> 1)); }
int JumpBoard::top() const { return static_cast<int>(getPositionY() + static_cast<float>(height)); }

int JumpBoard::getMinBoardPositionX() const { return width >> 1; }

int JumpBoard::getMaxBoardPositionX() const {
    return static_cast<int>(GameUtils::getVisibleWidth() - static_cast<float>(width >> 1));
}

bool JumpBoard::checkCollision(JumpHero* hero) {
    if (hero->getJustDrop()) return false;
    // The item is tested whatever the landing test finds below.
    if (eatItem && eatItem->collisionWithHero(hero)) {
        eatItem->removeFromParent();
        eatItem = nullptr;
    }
    if (hero->getVelocity().y > 0.0f) return false;
    // Only in the tick in which the hero's bottom crosses the top line from above.
    const int boardTop = top();
    return hero->nextBottom() <= boardTop && hero->bottom() > boardTop && hero->nextLeft() <= right() &&
           hero->nextRight() >= left();
}

void JumpBoard::addEatItem(EatItem* item) {
    if (!item) return;
    // One item to a board: a bubble the board no longer points at could never be eaten.
    if (eatItem && eatItem != item) eatItem->removeFromParent();
    if (item->getParent() != this) addChild(item);
    item->setPosition(static_cast<float>(width * 0.5),
                      static_cast<float>(height + item->getHeight() * 0.5 + 10.0));
    eatItem = item;
}

void JumpBoard::removeBoard() {
    setVisible(false);
    setPosition(-1000.0f, getPositionY());
}
