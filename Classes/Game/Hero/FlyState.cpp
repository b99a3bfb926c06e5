/*
 * Holds the hero's upward speed at 18, leaving x to the tilt. The first update() also starts the
 * sound, the wings and the 8 s timer.
 */
#include "Game/Hero/FlyState.h"

#include "Game/Hero/TimedReturn.h"
#include "Game/Utils/GameSound.h"

FlyState::FlyState(JumpHero* owner) : HeroState(owner) { stateName = kFly; }

void FlyState::update(float) {
    if (!started) {
        started = true;
        GameSound::playEffect("wing.wav");
        hero->wearWing();
        hero->runAction(sprig::Sequence::create({sprig::DelayTime::create(8.0f), makeTimedReturn(this)}));
    }
    // Set after the hero's gravity step, so the hero climbs 18 - 0.8 per tick.
    const sprig::Vec2 v = hero->getVelocity();
    hero->setVelocity(sprig::Vec2(v.x, 18.0f));
}

// changeState() deletes this object, so nothing may use it afterwards.
void FlyState::changeToNormalState() { hero->changeState(new NormalState(hero)); }
