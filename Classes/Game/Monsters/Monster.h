#pragma once
// An enemy standing above a board. Its collision rectangle starts at its centre and spans one full width
// right and one full height up. The world layer ticks it; it is never scheduled by the engine.
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"

class JumpHero;

class Monster : public sprig::Sprite {
public:
    using sprig::Node::setPosition;

    // A monster's lower edge stands this far above the top of its board (a bird hovers there; a crab's
    // picture reaches down over the gap to the board).
    static constexpr float kAboveBoard = 10.0f;

    // A crab or a bird, by one random bit.
    static Monster* createRandomOne();

    virtual int getWidth() const { return width; }
    virtual void setWidth(int value) { width = value; }
    virtual int getHeight() const { return height; }
    virtual void setHeight(int value) { height = value; }
    virtual sprig::Vec2 getVelocity() const { return velocity; }
    virtual void setVelocity(sprig::Vec2 value) { velocity = value; }
    virtual bool getIsDie() const { return isDie; }
    virtual void setIsDie(bool value) { isDie = value; }

    void setPosition(const sprig::Vec2& position) override;
    void update(float dt) override;

    void extraInit();
    sprig::Rect getRect() const { return rect; }
    void setRect(const sprig::Rect& value) { rect = value; }
    unsigned int getSoundId() const { return soundId; }

    bool checkCollision(JumpHero* hero) const;
    void collisionWithHero(JumpHero* hero);
    void die(const sprig::Vec2& from);
    void removeMonster(sprig::Node* timer);

protected:
    Monster() = default;
    // Starts the looping cry and the looping animation.
    void startCryAndAnimation(const char* cry, const char* animationKey, const char* frameFormat, int frames);

    int width = 0;
    int height = 0;
    sprig::Vec2 velocity;
    bool isDie = false;
    unsigned int soundId = 0;
    sprig::Rect rect;
};
