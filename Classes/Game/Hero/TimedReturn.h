#pragma once
// The call at the end of a timed state. It belongs to the state that armed it: once the hero has changed
// state in the meantime (even to a new state of the same kind, possibly at the same address), it does nothing.
#include "engine/actions/BasicActions.h"
#include "Game/Hero/JumpHero.h"

template <class State>
sprig::CallFunc* makeTimedReturn(State* state) {
    JumpHero* hero = state->getHero();
    const auto generation = hero->getStateGeneration();
    return sprig::CallFunc::create([state, hero, generation] {
        if (hero->getStateGeneration() == generation) state->changeToNormalState();
    });
}
