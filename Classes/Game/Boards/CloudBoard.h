/*
 * Its picture is two child sprites, found again by their tags to break them and to level them on
 * reuse.
 */
#pragma once
#include "Game/Boards/JumpBoard.h"

// Breaks in two when landed on and sinks away.
class CloudBoard : public JumpBoard {
public:
    static constexpr int kLeftHalfTag = 1;
    static constexpr int kRightHalfTag = 2;

    static CloudBoard* create();
    static CloudBoard* create(const sprig::Vec2& position);

    CloudBoard() = default;
    void initItem();
    void collisionWithHero(JumpHero* hero) override;
    void update(float dt, JumpHero* hero) override;
    void reuseInit() override;
};
