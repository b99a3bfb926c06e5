#pragma once
#include "Game/Hero/HeroState.h"

// After eating a dragonfly: carried up at 11 per tick for 7 s, wearing the dragonfly.
class HelicopterState : public HeroState {
public:
    explicit HelicopterState(JumpHero* hero);
    void update(float dt) override;
    void changeToNormalState();
};
