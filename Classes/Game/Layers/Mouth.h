#pragma once
// The hero's mouth when it is thrown. Its hit box is the unscaled frame centred on its position,
// whatever its scale and rotation.
#include <string>

#include "engine/math/Rect.h"
#include "engine/scene/Sprite.h"

class Monster;

class Mouth : public sprig::Sprite {
public:
    static Mouth* create(const std::string& frameName);
    void extraInit();

    virtual int getWidth() { return width; }
    virtual void setWidth(int value) { width = value; }
    virtual int getHeight() { return height; }
    virtual void setHeight(int value) { height = value; }

    using sprig::Sprite::setPosition;
    // Moves the sprite and its hit box.
    void setPosition(const sprig::Vec2& position) override;

    sprig::Rect getRect() const { return rect; }
    void setRect(const sprig::Rect& value) { rect = value; }
    // The hit box computed from the position now.
    sprig::Rect getRealRect() const;

    bool checkCollision(Monster* monster);
    // Kills the monster it touches (from the mouth's position); true when it did.
    bool collisionWithMonster(Monster* monster);

private:
    int width = 0;
    int height = 0;
    sprig::Rect rect;
};
