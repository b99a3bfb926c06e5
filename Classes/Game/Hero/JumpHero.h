#pragma once
// The player's character. The world layer ticks it (it is never scheduled by the engine); boards, items and
// monsters test themselves against its current and predicted extents and answer through its velocity and state.
#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"

class HeroState;

class JumpHero : public sprig::Sprite {
public:
    // Child tags on the hero.
    static constexpr int kDefenceBallTag = 1;
    static constexpr int kDragonFlyTag = 3;
    static constexpr int kWingTag = 4;
    static constexpr int kBallTimerTag = 5;
    static constexpr int kShieldTag = 6;  // the bubble around the hero while the defence ball is worn

    static JumpHero* createHero();

    JumpHero();
    ~JumpHero() override;

    void extraInit();

    virtual int getWidth() const { return width; }
    virtual void setWidth(int value) { width = value; }
    virtual int getHeight() const { return height; }
    virtual void setHeight(int value) { height = value; }
    virtual sprig::Vec2 getVelocity() const { return velocity; }
    virtual void setVelocity(sprig::Vec2 value) { velocity = value; }
    virtual bool getIsHaveDefenceBall() const { return isHaveDefenceBall; }
    virtual void setIsHaveDefenceBall(bool value) { isHaveDefenceBall = value; }
    virtual bool getIsHaveMouth() const { return isHaveMouth; }
    virtual void setIsHaveMouth(bool value) { isHaveMouth = value; }
    virtual bool getJustDrop() const { return justDrop; }
    virtual void setJustDrop(bool value) { justDrop = value; }

    // One tick, called by the world layer only.
    void update(float dt) override;
    void place();

    int left() const;
    int bottom() const;
    int nextLeft() const;
    int nextRight() const;
    int nextBottom() const;
    sprig::Rect getRect() const;
    const sprig::Vec2& getNextPosition() const { return nextPosition; }

    // Takes ownership of `next` and deletes the current state.
    void changeState(HeroState* next);
    HeroState* getState() const { return state; }
    // Grows by one with every change of state: a timer armed by a state acts only while the count is unchanged.
    std::uint64_t getStateGeneration() const { return stateGeneration; }

    void dieBecauseMonster();
    // The sandboxes' hero (tutorial, settings preview) after it was killed or fell off: alive and
    // upright at `at`, still, in the normal state, wearing nothing.
    void comeBackAt(const sprig::Vec2& at);
    void eatWingItem();

    // Defence ball.
    void addDefenceBall();
    void runRemoveDefenceBallAction(sprig::Node* timer);
    void checkAndRemoveBall(float dt);
    bool getBallFading() const { return ballFading; }
    float getBallFadeTime() const { return ballFadeTime; }

    // Worn help items.
    void wearDragonFly();
    void RemoveDragonFly();
    void wearWing();
    void RemoveWing();

private:
    int width = 0;
    int height = 0;
    sprig::Vec2 velocity;
    bool isHaveDefenceBall = false;
    bool isHaveMouth = true;
    bool justDrop = false;
    HeroState* state = nullptr;
    sprig::Vec2 nextPosition;
    bool ballFading = false;
    float ballFadeDuration = 3.0f;
    float ballFadeTime = 0.0f;

    std::uint64_t stateGeneration = 0;
};
