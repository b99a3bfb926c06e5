#pragma once
#include "Game/Hero/HeroState.h"

// After spending a wing: flies up at 18 per tick for 8 s, wearing the wings.
class FlyState : public HeroState {
public:
    explicit FlyState(JumpHero* hero);
    void update(float dt) override;
    void changeToNormalState();
};
