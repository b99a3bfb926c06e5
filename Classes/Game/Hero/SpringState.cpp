#include "Game/Hero/SpringState.h"

#include "Game/Hero/TimedReturn.h"

SpringState::SpringState(JumpHero* owner) : HeroState(owner) { stateName = kSpring; }

void SpringState::update(float) {
    if (started) return;
    started = true;
    // One turn; the spring board has already given the hero its big jump.
    hero->runAction(sprig::Sequence::create({sprig::RotateBy::create(1.0f, 360.0f), makeTimedReturn(this)}));
}

void SpringState::changeToNormalState() { hero->changeState(new NormalState(hero)); }
