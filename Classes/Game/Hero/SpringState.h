#pragma once
#include "Game/Hero/HeroState.h"

// After a landing on a spring board: the hero spins once (1 s), then is normal again.
class SpringState : public HeroState {
public:
    explicit SpringState(JumpHero* hero);
    void update(float dt) override;
    void changeToNormalState();
};
