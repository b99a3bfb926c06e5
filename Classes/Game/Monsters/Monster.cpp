/*
 * Moves an enemy, tests it against the hero and plays out its death. A subclass runs extraInit
 * first, which reads the size the hit box needs, then startCryAndAnimation, which keeps the sound
 * id that die needs to stop the cry. collisionWithHero decides who wins; a beaten monster gets its
 * velocity from die, and update carries it away until it is hidden.
 */
#include "Game/Monsters/Monster.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/Animate.h"
#include "engine/actions/BasicActions.h"
#include "Game/Hero/HeroState.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Monsters/Bird.h"
#include "Game/Monsters/Crab.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"

Monster* Monster::createRandomOne() {
    if (lrand48() & 1) return Bird::create();
    return Crab::create();
}

void Monster::setPosition(const sprig::Vec2& position) {
    sprig::Sprite::setPosition(position);
    // From the centre: one full width right and one full height up.
    rect = sprig::Rect(position_.x, position_.y, static_cast<float>(width), static_cast<float>(height));
}

// The velocity is added once per call and the time step is ignored, so the speed depends on how
// often the world layer ticks.
void Monster::update(float) { setPosition(getPosition() + velocity); }

void Monster::extraInit() {
    const sprig::Size& size = getContentSize();
    width = static_cast<int>(size.width);
    height = static_cast<int>(size.height);
    setAnchorPoint(sprig::Vec2(0.5f, 0.5f));
    // Set again at the same spot so that rect is rebuilt with the size just read.
    setPosition(getPosition());
}

void Monster::startCryAndAnimation(const char* cry, const char* animationKey, const char* frameFormat, int frames) {
    soundId = GameSound::playEffect(cry, true);
    if (sprig::Animation* animation = GameUtils::getAnimationByKeyAndFrameName(animationKey, frameFormat, frames, 0.1f)) {
        runAction(sprig::RepeatForever::create(sprig::Animate::create(animation)));
    }
}

bool Monster::checkCollision(JumpHero* hero) const {
    if (hero->getJustDrop()) return false;
    return rect.intersectsRect(hero->getRect());
}

void Monster::collisionWithHero(JumpHero* hero) {
    // A dead monster still flies and spins for two seconds, but must not hurt the hero or die
    // twice.
    if (isDie) return;
    if (!checkCollision(hero)) return;
    const HeroState* state = hero->getState();
    // Height wins only above 10 points: with the monster at y 100, a hero at 111 wins and one at
    // 110 does not. A null state counts as normal.
    const bool heroWins = hero->getIsHaveDefenceBall() || hero->getPositionY() > getPositionY() + 10.0f ||
                          (state && state->getStateName() != HeroState::kNormal);
    if (heroWins) {
        die(hero->getPosition());
        GameSound::stopEffect(static_cast<int>(soundId));
        GameSound::playEffect("monsterDie.wav");
        return;
    }
    hero->dieBecauseMonster();
}

void Monster::die(const sprig::Vec2& from) {
    isDie = true;
    GameSound::stopEffect(static_cast<int>(soundId));
    runAction(sprig::RepeatForever::create(sprig::RotateBy::create(0.5f, 360.0f)));
    // Flung straight away from the killer; a killer on the very spot sends it to the right.
    const double angle = std::atan2(static_cast<double>(getPositionY()) - static_cast<double>(from.y),
                                    static_cast<double>(getPositionX()) - static_cast<double>(from.x));
    // The length is 18 points per update: a killer straight below gives 90 degrees, so about (0,
    // 18).
    velocity = sprig::Vec2(static_cast<float>(18.0 * std::cos(angle)), static_cast<float>(18.0 * std::sin(angle)));
    sprig::Node* timer = sprig::Node::create();
    addChild(timer);
    timer->runAction(sprig::Sequence::create(
        {sprig::DelayTime::create(2.0f), sprig::CallFunc::create([this, timer] { removeMonster(timer); })}));
}

void Monster::removeMonster(sprig::Node*) { setVisible(false); }
