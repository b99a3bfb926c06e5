#include "Game/Layers/GameState.h"

#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameBackGroundLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameSound.h"
#include "Game/Utils/GameUtils.h"
#include "engine/actions/BasicActions.h"

namespace {

void moveBackground(float y) {
    GameMainLayer* main = Singleton<GameGlobal>::instance()->mainLayer;
    if (main == nullptr) return;
    if (GameBackGroundLayer* background = main->getBackgroundLayer()) background->setPositionY(y);
}

}  // namespace

GameRunningState::GameRunningState() : scrollLine(GameUtils::getVisibleHeight() * 0.5f) {}

void GameRunningState::update(float /*dt*/) {
    GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer;
    // The world only ever moves down: the hero is never shown above the scroll line.
    const float target = scrollLine - world->getHero()->getPositionY();
    if (world->getMinPositionY() > target) {
        world->setMinPositionY(target);
        world->setPositionY(target);
        moveBackground(target / 10);
    }
}

GameDropState::GameDropState() : halfHeight(GameUtils::getVisibleHeight() * 0.5f) {}

void GameDropState::update(float /*dt*/) {
    GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer;
    JumpHero* hero = world->getHero();

    // The camera shows the falling hero ever higher on the screen, 15 units per tick.
    const float y = dropOffset - hero->getPositionY();
    world->setPositionY(y);
    moveBackground(y / 10);
    dropOffset += 15;

    if (!started) {
        started = true;
        GameSound::playEffect("die.wav");
        hero->setJustDrop(true);
        hero->setVelocity(sprig::Vec2(hero->getVelocity().x, 0));
        GameMainLayer* main = Singleton<GameGlobal>::instance()->mainLayer;
        if (main && main->getBackgroundLayer()) main->getBackgroundLayer()->addPictureIntoBottom();
    }

    // Handing over deletes this state: nothing may follow it.
    if (hero->getPositionY() - halfHeight >= -y) world->changeState(new GameOverState());
}

void GameOverState::update(float /*dt*/) {
    if (started) return;
    started = true;

    GameObjectsLayer* world = Singleton<GameGlobal>::instance()->objectsLayer;
    world->removeAllMonsters();
    JumpHero* hero = world->getHero();
    hero->setVelocity(sprig::Vec2(hero->getVelocity().x, -20));
    world->showSettleLayer();
    // The call holds the world layer, not this state: the state may be replaced (and deleted) before
    // the two seconds are up, while the layer lives as long as the action that runs on it.
    world->runAction(sprig::Sequence::create({
        sprig::DelayTime::create(2.0f),
        sprig::CallFunc::create([world] { world->pauseGame(); }),
    }));
}

void GameOverState::pauseGame() { Singleton<GameGlobal>::instance()->objectsLayer->pauseGame(); }
