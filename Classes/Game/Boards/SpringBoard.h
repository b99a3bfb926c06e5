#pragma once
#include "Game/Boards/JumpBoard.h"

// A mushroom: launches the hero at 62.5 per tick and sends it spinning.
class SpringBoard : public JumpBoard {
public:
    static SpringBoard* create();
    static SpringBoard* create(const sprig::Vec2& position);

    SpringBoard() = default;
    void initItem();
    void collisionWithHero(JumpHero* hero) override;
    void update(float dt, JumpHero* hero) override;
    void reuseInit() override;
};
