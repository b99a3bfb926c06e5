#pragma once
#include "Game/Boards/JumpBoard.h"

class NormalBoard : public JumpBoard {
public:
    static NormalBoard* create();
    static NormalBoard* create(const sprig::Vec2& position);

    NormalBoard() = default;
    void initItem();
    void collisionWithHero(JumpHero* hero) override;
    void update(float dt, JumpHero* hero) override;
    void reuseInit() override;
};
