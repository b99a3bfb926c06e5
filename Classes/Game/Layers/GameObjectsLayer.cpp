// The world layer: construction, the tick, the object pass, removal, the fall test and tilt steering.
#include "Game/Layers/GameObjectsLayer.h"

#include <cstdlib>
#include <new>

#include "Game/Boards/MoveLittleBoard.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Layers/GameObjectsLayerDeck.h"
#include "Game/Layers/GameState.h"
#include "Game/Layers/RecordFlag.h"
#include "Game/Monsters/Monster.h"
#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/GameUtils.h"
#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/storage/KeyValueStore.h"

// Runs the world on two timers that share the board and monster queues: a 0.016 s tick moves
// things and tests them against the hero, and a 0.032 s pass refills the queues, drops what has
// sunk away, tests for the fall and sets the score. Both queues grow at the back and shrink at the
// front, so the front is the oldest entry. The scroll so far is -minPositionY, from which floor,
// score and fall line all follow. A pause only raises a flag that both timers check first.
GameObjectsLayer* GameObjectsLayer::create() { return sprig::createWithInit<GameObjectsLayer>(); }

// Seed and sensitivity go in before init(), which seeds the generator early and reads the stored
// sensitivity only when hasGivenClimb is unset. A failed init() deletes the layer and gives null.
GameObjectsLayer* GameObjectsLayer::create(long long seed, float sensitivity) {
    auto* layer = new (std::nothrow) GameObjectsLayer();
    if (layer == nullptr) return nullptr;
    layer->hasGivenClimb = true;
    layer->givenSeed = seed;
    layer->heroXFactor = sensitivity;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameObjectsLayer::~GameObjectsLayer() {
    sprig::log("GameObjectsLayer::~GameObjectsLayer()");
    unschedule(&GameObjectsLayer::update);
    unschedule(&GameObjectsLayer::createAndRemoveObjects);
    delete currentState;
    currentState = nullptr;
    // A dragonfly or wing timer of a later screen (the tutorial's hero) must not reach a world that is gone.
    GameGlobal* global = Singleton<GameGlobal>::instance();
    // The next world may register itself in init() before this one is destroyed, so the pointer is
    // cleared only while it still names this world.
    if (global->objectsLayer == this) global->objectsLayer = nullptr;
}

bool GameObjectsLayer::init() {
    if (!sprig::Layer::init()) return false;

    Singleton<GameGlobal>::instance()->objectsLayer = this;
    sprig::log("GameObjectsLayer::init()");

    const float W = GameUtils::getVisibleWidth();
    const float H = GameUtils::getVisibleHeight();
    visibleHeight = H;
    visibleWidth = W;
    removeDistance = static_cast<float>(static_cast<double>(H) * 0.5 + 50);

    // Seeding comes before the shuffles and the first batch, which draw from lrand48(). The decks
    // are shuffled from the order the last world left, so repeating a climb takes that order as
    // well as the seed.
    srand48(static_cast<long>(hasGivenClimb ? givenSeed : static_cast<long long>(sprig::WallClock::seconds())));
    shuffleDeck(_level1);
    shuffleDeck(_level2);
    shuffleDeck(_allEatItemType);

    boards.clear();
    monsters.clear();

    hero = JumpHero::createHero();
    if (hero == nullptr) return false;
    addChild(hero, 2);
    hero->setPosition(W / 2, H / 2);
    RecordFlag::plant(this, H);

    // The board under the hero at the start, reset like every other: an item a last run left on it
    // would be a free one.
    if (JumpBoard* first = Singleton<GameGlobal>::instance()->getOneNormalBoard()) {
        first->reuseInit();
        first->setPosition(W / 2, H / 4);
        if (first->getParent() == nullptr) addChild(first, 1);
        boards.push_back(first);
    }

    // One step above the first board: with H = 1280 on floor 0 the step is 72 and the batch starts
    // at 72 + 320 = 392. visibleHeight must be set by now, as the floor count divides by it.
    generateStartY = static_cast<float>(getGeneratorHigh()) + H / 4;
    generateSomeBoards(static_cast<int>(W * 0.5f), static_cast<int>(generateStartY), 5);

    sprig::Device::setAccelerometerInterval(0.1f);
    sprig::Device::setAccelerometerEnabled(true);
    auto* accel = sprig::EventListenerAcceleration::create(
        [this](sprig::Acceleration* a, sprig::Event* e) { onAcceleration(a, e); });
    sprig::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(accel, this);

    if (!hasGivenClimb) heroXFactor = sprig::KeyValueStore::getInstance().getFloatForKey("HeroXFactorKey", 40.0f);

    schedule(&GameObjectsLayer::update, 0.016f);
    schedule(&GameObjectsLayer::createAndRemoveObjects, 0.032f);

    registerTouchEvent();
    currentState = new GameRunningState();
    // The first batch can do without these patterns because floor 0 deals from _level1. Moving
    // this call up would change the order of the random draws, and with it the boards a given seed
    // yields.
    initCirculateBoards();
    return true;
}

void GameObjectsLayer::onExit() {
    sprig::Layer::onExit();
    sprig::Device::setAccelerometerEnabled(false);
}

void GameObjectsLayer::update(float dt) {
    if (isPaused) return;

    hero->update(dt);
    // Only the lowest boards can be near the hero; the rest wait above the screen.
    const std::size_t visited = boards.size() < kBoardsPerTick ? boards.size() : kBoardsPerTick;
    for (std::size_t i = 0; i < visited; ++i) {
        JumpBoard* board = boards[i];
        board->update(dt, hero);
        board->collisionWithHero(hero);
    }
    hero->place();
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        Monster* monster = monsters[i];
        monster->update(dt);
        monster->collisionWithHero(hero);
    }
    moveBackMouth();
    checkMouthCollisionWithMonsters();
    if (currentState) currentState->update(dt);
}

void GameObjectsLayer::createAndRemoveObjects(float /*dt*/) {
    if (isPaused) return;

    createObjects();
    removeObjects();
    checkHeroDie();
    // Half the scroll, cut to a whole number: minPositionY = -1001 gives 500.
    TotalScore = static_cast<int>(-getMinPositionY() / 2);
    if (GameControlLayer* control = Singleton<GameGlobal>::instance()->controlLayer) control->updateScore();
}

void GameObjectsLayer::pauseGame() { isPaused = true; }

void GameObjectsLayer::continueGame() { isPaused = false; }

void GameObjectsLayer::changeState(GameState* next) {
    // The old state is gone at once, so a state that calls this from its own update() must not
    // touch its members afterwards.
    delete currentState;
    currentState = next;
}

void GameObjectsLayer::checkHeroDie() {
    if (isHeroDropped) return;
    // The fall line rises with the scroll: after 1000 units the hero is lost at y = 1000 or below.
    // The flag lets the drop state be entered only once.
    if (hero->getPositionY() <= -minPositionY) {
        isHeroDropped = true;
        changeState(new GameDropState());
    }
}

// Looks only at the front of each queue, so a pass drops at most one board and one monster, and a
// hidden monster further back stays queued until those before it have gone.
void GameObjectsLayer::removeObjects() {
    const float heroY = hero->getPositionY();
    if (!boards.empty()) {
        JumpBoard* board = boards.front();
        if (heroY - board->getPositionY() > removeDistance) {
            // The board stays alive in its pool.
            if (board->getParent() != nullptr) board->removeFromParent();
            boards.pop_front();
        }
    }
    if (!monsters.empty()) {
        Monster* monster = monsters.front();
        // A monster that has finished dying hides itself.
        if (heroY - monster->getPositionY() > removeDistance || !monster->isVisible()) {
            monsters.pop_front();
            monster->removeFromParent();
        }
    }
}

void GameObjectsLayer::removeAllMonsters() {
    for (std::size_t i = 0; i < monsters.size(); ++i) monsters[i]->removeFromParent();
    monsters.clear();
}

void GameObjectsLayer::moveBoard() {
    for (std::size_t i = 0; i < boards.size(); ++i) {
        JumpBoard* board = boards[i];
        if (board->getType() == JumpBoardType::MoveLittle) static_cast<MoveLittleBoard*>(board)->moveLittle();
    }
}

void GameObjectsLayer::onAcceleration(sprig::Acceleration* acceleration, sprig::Event* /*event*/) {
    if (hero == nullptr) return;
    const sprig::Vec2 velocity = hero->getVelocity();
    // Tilt replaces the sideways speed instead of adding to it: x = 0.5 at sensitivity 40 gives
    // 20, whatever it was before. The vertical speed is kept.
    hero->setVelocity(sprig::Vec2(static_cast<float>(acceleration->x * heroXFactor), velocity.y));
}
