/*
 * Keeps the hero pointer for the states; the base and normal states leave its velocity alone.
 */
#include "Game/Hero/HeroState.h"

HeroState::HeroState(JumpHero* owner) : hero(owner) {}

HeroState::~HeroState() = default;

void HeroState::update(float) {}

NormalState::NormalState(JumpHero* owner) : HeroState(owner) { stateName = kNormal; }

void NormalState::update(float) { started = true; }
