#pragma once
#include "Game/Boards/JumpBoard.h"

class NormalBoard : public JumpBoard {
public:
    // The upward speed a landing gives the hero, in points per tick.
    static constexpr float kBounceSpeed = 25.0f;

    static NormalBoard* create();
    static NormalBoard* create(const sprig::Vec2& position);

    NormalBoard() = default;
    void initItem();
    void collisionWithHero(JumpHero* hero) override;
    void update(float dt, JumpHero* hero) override;
    void reuseInit() override;
};
