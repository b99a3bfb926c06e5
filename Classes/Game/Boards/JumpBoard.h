#pragma once
// A platform. Its anchor is the middle of its bottom edge. Boards live in the pools of GameGlobal for the
// whole process and are reset with reuseInit every time they are taken again.
#include <new>

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"

class EatItem;
class JumpHero;

enum class JumpBoardType : int {
    Normal = 0,
    Cloud = 1,
    Move = 2,
    MoveLittle = 3,
    Spring = 4,
};

enum class JumpBoardDirection : int {
    Right = 0,  // x grows; the board is mirrored (x scale -1)
    Left = 1,   // x shrinks
};

class JumpBoard : public sprig::Sprite {
public:
    using sprig::Sprite::update;

    virtual JumpBoardType getType() const { return type; }
    virtual void setType(JumpBoardType value) { type = value; }
    virtual int getWidth() const { return width; }
    virtual void setWidth(int value) { width = value; }
    virtual int getHeight() const { return height; }
    virtual void setHeight(int value) { height = value; }
    virtual EatItem* getEatItem() const { return eatItem; }
    virtual void setEatItem(EatItem* value) { eatItem = value; }
    // The kind's answer to a landing; the base does nothing.
    virtual void collisionWithHero(JumpHero* hero);
    // The kind's per-tick behaviour; the base does nothing.
    virtual void update(float dt, JumpHero* hero);
    // Called every time the board is taken from its pool.
    virtual void reuseInit();

    void initItem();

    int left() const;
    int right() const;
    int top() const;
    int getMinBoardPositionX() const;
    int getMaxBoardPositionX() const;

    // The landing test; also lets a carried item test the hero.
    bool checkCollision(JumpHero* hero);
    void addEatItem(EatItem* item);
    void removeBoard();

protected:
    JumpBoard() = default;
    // Shared by the kinds' create(position).
    template <class Board>
    static Board* makeBoard(const char* frame, const sprig::Vec2& position);

    JumpBoardType type = JumpBoardType::Normal;
    int width = 0;
    int height = 0;
    EatItem* eatItem = nullptr;  // a child of the board; not owned here
};

template <class Board>
Board* JumpBoard::makeBoard(const char* frame, const sprig::Vec2& position) {
    auto* board = new (std::nothrow) Board();
    if (board && board->initWithSpriteFrameName(frame)) {
        board->autorelease();
        board->setPosition(position);
        board->initItem();
        return board;
    }
    delete board;
    return nullptr;
}
