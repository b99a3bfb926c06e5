#pragma once
// The world: the hero, the boards, the monsters, the mouth and thrown-off items. It owns the run's
// timing: a tick every frame (hero, lowest boards, monsters, mouth, state) and an object pass every
// second frame (generation, removal, the fall test, the score). Climbing moves the whole layer down.
//
// The implementation is split by subject: GameObjectsLayer.cpp (construction, tick, object pass),
// GameObjectsLayerGenerator.cpp, GameObjectsLayerMouth.cpp, GameObjectsLayerHelpItems.cpp and
// GameObjectsLayerEnd.cpp.
#include <vector>

#include "engine/scene/Layer.h"
#include "Game/Boards/JumpBoard.h"
#include "Game/Layers/GameObjectsLayerRing.h"

class GameState;
class JumpHero;
class Monster;

// The board-kind decks of the first floors (0 to 2) and the middle floors (3 to 10), and the item deck.
extern const int level1[13];
extern const int level2[15];
extern const int allEatItemType[6];
// Their working copies, shuffled in place; the order carries over from run to run.
extern std::vector<int> _level1;
extern std::vector<int> _level2;
extern std::vector<int> _allEatItemType;

class GameObjectsLayer : public sprig::Layer {
public:
    // The world never holds more than 20 boards (15 before a refill, plus a batch of 5).
    using BoardQueue = FixedRing<JumpBoard*, 32>;
    using MonsterQueue = FixedRing<Monster*, 32>;

    static constexpr int kThrownDragonFlyTag = 101;
    static constexpr int kThrownWingTag = 102;
    static constexpr int kMouthTag = 103;
    static constexpr int kThrowingItemTag = 104;
    // Only the lowest boards move and catch the hero in a tick.
    static constexpr int kBoardsPerTick = 11;

    // The player's world: seeded by the clock, steered with the stored sensitivity.
    static GameObjectsLayer* create();
    // A world of a given seed and sensitivity (a climb played again).
    static GameObjectsLayer* create(long long seed, float sensitivity);
    ~GameObjectsLayer() override;

    void onExit() override;
    // One tick.
    void update(float dt) override;
    bool init() override;
    // The mouth's launch.
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;
    // Tilt steering.
    void onAcceleration(sprig::Acceleration* acceleration, sprig::Event* event) override;

    virtual GameState* getCurrentState() { return currentState; }
    virtual void setCurrentState(GameState* state) { currentState = state; }
    virtual bool getMoveBackLock() { return moveBackLock; }
    virtual void setMoveBackLock(bool value) { moveBackLock = value; }
    virtual float getMinPositionY() { return minPositionY; }
    virtual void setMinPositionY(float value) { minPositionY = value; }

    // --- world (GameObjectsLayer.cpp) ---
    // One object pass.
    void createAndRemoveObjects(float dt);
    JumpHero* getHero() { return hero; }
    void pauseGame();
    void continueGame();
    // Deletes the current state and takes ownership of `next`.
    void changeState(GameState* next);
    void checkHeroDie();
    void removeObjects();
    void removeAllMonsters();
    // Every move-little board twitches at once.
    void moveBoard();

    // --- level generator (GameObjectsLayerGenerator.cpp) ---
    int getFloorCount();
    int getGeneratorHigh();
    JumpBoardType getLevelDueToFloorNum();
    void initCirculateBoards();
    void generateSomeBoards(const int& prevX, int y, const int& count);
    void generateSomeBoardsLower(const int& prevX, int y, const int& count);
    void createObjects();
    void generateItems(const JumpBoardType& kind, JumpBoard* board);
    void generateMonsters(const JumpBoardType& kind, JumpBoard* board);

    // --- mouth (GameObjectsLayerMouth.cpp) ---
    void registerTouchEvent();
    void startMoveBackMouth();
    void moveBackMouth();
    void checkMouthCollisionWithMonsters();

    // --- end of a run (GameObjectsLayerEnd.cpp) ---
    void showSettleLayer();
    void showAd();

    // --- thrown-off help items (GameObjectsLayerHelpItems.cpp) ---
    void addWingAndRemoveIt();
    void addDragonFlyAndRemoveIt();
    void playRemoveAction(sprig::Node* item);
    void releaseHelpItem(sprig::Node* item);

    // Read access for the states, screens and tests.
    const BoardQueue& getBoards() const { return boards; }
    const MonsterQueue& getMonsters() const { return monsters; }
    bool getIsPaused() const { return isPaused; }
    bool getIsHeroDropped() const { return isHeroDropped; }
    bool getIsMouthMovingBack() const { return isMouthMovingBack; }
    float getGenerateStartY() const { return generateStartY; }
    float getHeroXFactor() const { return heroXFactor; }
    float getRemoveDistance() const { return removeDistance; }
    int getBoardKindCursor() const { return boardKindCursor; }
    int getItemTypeCursor() const { return itemTypeCursor; }
    int getCirculateIndex() const { return circulateIndex; }
    bool getIsItemGiven() const { return isItemGiven; }
    bool getIsMonsterGiven() const { return isMonsterGiven; }
    // Whether the settlement screen has come in: the climb is over and TotalScore is its score.
    bool getIsSettled() const { return isSettled; }
    const std::vector<std::vector<JumpBoardType>>& getCirculateBoards() const { return circulateBoards; }

private:
    GameState* currentState = nullptr;
    bool moveBackLock = false;
    float minPositionY = 0;
    JumpHero* hero = nullptr;
    float generateStartY = 0;
    BoardQueue boards;
    MonsterQueue monsters;
    bool isPaused = false;
    int boardKindCursor = 0;
    float visibleHeight = 0;
    float visibleWidth = 0;
    float heroXFactor = 40;
    bool isMouthMovingBack = false;
    int floorCount = 0;
    bool isHeroDropped = false;
    std::vector<std::vector<JumpBoardType>> circulateBoards;
    int itemTypeCursor = 0;
    bool isItemGiven = false;
    bool isMonsterGiven = false;
    int circulateIndex = 0;
    float removeDistance = 0;
    bool isSettled = false;
    bool hasGivenClimb = false;  // seed and sensitivity given, not read from the clock and the store
    long long givenSeed = 0;
};
