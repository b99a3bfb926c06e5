#pragma once
// An item floating above a board: a bubble, with a dragonfly or a wing inside, or empty for the defence ball.
#include <string>

#include "engine/math/Rect.h"
#include "engine/scene/Sprite.h"

class JumpHero;

enum class EatItemType : int {
    DragonFly = 0,
    Wing = 1,
    DefenceBall = 4,
};

class EatItem : public sprig::Sprite {
public:
    static EatItem* create(const EatItemType& type);
    static std::string getFrameNameByType(const EatItemType& type);

    explicit EatItem(EatItemType type);

    void extraInit();

    virtual int getWidth() const { return width; }
    virtual void setWidth(int value) { width = value; }
    virtual int getHeight() const { return height; }
    virtual void setHeight(int value) { height = value; }
    virtual EatItemType getType() const { return type; }
    virtual void setType(EatItemType value) { type = value; }

    // In the world layer's coordinates, from the carrying board's position.
    sprig::Rect getRect() const;
    bool checkCollision(JumpHero* hero) const;
    // True when the item has been eaten (its effect applied).
    bool collisionWithHero(JumpHero* hero);

private:
    int width = 0;
    int height = 0;
    EatItemType type;
};
