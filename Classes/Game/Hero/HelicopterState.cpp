/*
 * Holds the hero's upward speed at 11, leaving x to the tilt. The first update() also starts the
 * sound, the worn dragonfly and the 7 s timer.
 */
#include "Game/Hero/HelicopterState.h"

#include "Game/Hero/TimedReturn.h"
#include "Game/Utils/GameSound.h"

HelicopterState::HelicopterState(JumpHero* owner) : HeroState(owner) { stateName = kHelicopter; }

void HelicopterState::update(float) {
    if (!started) {
        started = true;
        GameSound::playEffect("dragonFly.wav");
        hero->wearDragonFly();
        hero->runAction(sprig::Sequence::create({sprig::DelayTime::create(7.0f), makeTimedReturn(this)}));
    }
    // Set after the hero's gravity step, so the hero climbs 11 - 0.8 per tick.
    const sprig::Vec2 v = hero->getVelocity();
    hero->setVelocity(sprig::Vec2(v.x, 11.0f));
}

// changeState() deletes this object, so no member may be used after the call.
void HelicopterState::changeToNormalState() { hero->changeState(new NormalState(hero)); }
