#pragma once
// The game-wide record of a run: gravity, back-pointers to the game scene's layers, and the pools that
// every board and background picture comes from. One instance, through Singleton<GameGlobal>::instance().
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "Game/Boards/CloudBoard.h"
#include "Game/Boards/JumpBoard.h"
#include "Game/Boards/MoveBoard.h"
#include "Game/Boards/MoveLittleBoard.h"
#include "Game/Boards/NormalBoard.h"
#include "Game/Boards/SpringBoard.h"
#include "Game/Utils/Singleton.h"

class GameObjectsLayer;
class GameMainLayer;
class GameControlLayer;

// The score of the run in progress.
extern int TotalScore;

class GameGlobal : public Singleton<GameGlobal> {
public:
    virtual sprig::Vec2 getWorldVelocity() { return worldVelocity; }
    virtual void setWorldVelocity(sprig::Vec2 velocity) { worldVelocity = velocity; }

    // TotalScore back to 0, at the start of every game scene.
    void reset();
    // Fills the empty pools (20 boards of each kind, then the pictures); later calls add nothing.
    void createPools();
    void createBgPools();

    // The next board of each pool, in cyclic order, not reset.
    JumpBoard* getOneNormalBoard();
    JumpBoard* getOneCloudBoard();
    JumpBoard* getOneMoveBoard();
    JumpBoard* getOneSpringBoard();
    JumpBoard* getOneMoveLittleBoard();
    // The next board of that kind, reset for a new placement.
    JumpBoard* getBoardByTypeFromPool(const JumpBoardType& type);
    sprig::Sprite* getOneBg();

    // The top-three board in the key-value store (written by the score screens).
    std::vector<std::pair<int, std::string>> getAllScoreWithName();
    // `climb`: the climb's recording, kept with its place so it can be watched again ("" when none).
    void saveScore(int score, std::string name, std::string climb = "");
    // The recording of each row getAllScoreWithName() gives, in the same order; "" for a row without one.
    std::vector<std::string> getBoardClimbs();

    sprig::Vec2 worldVelocity;
    GameObjectsLayer* objectsLayer = nullptr;
    GameMainLayer* mainLayer = nullptr;
    GameControlLayer* controlLayer = nullptr;
    sprig::RefVector<NormalBoard> normalBoardPool;
    sprig::RefVector<CloudBoard> cloudBoardPool;
    sprig::RefVector<MoveBoard> moveBoardPool;
    sprig::RefVector<SpringBoard> springBoardPool;
    sprig::RefVector<MoveLittleBoard> moveLittleBoardPool;
    sprig::RefVector<sprig::Sprite> bgPool;
    int normalBoardCursor = 0;
    int cloudBoardCursor = 0;
    int moveBoardCursor = 0;
    int springBoardCursor = 0;
    int moveLittleBoardCursor = 0;
    int bgCursor = 0;

    // How many boards each pool holds: the most the world ever shows at once.
    static constexpr int kBoardPoolSize = 20;

private:
    friend class Singleton<GameGlobal>;
    GameGlobal();
    ~GameGlobal();
};

// A name as the board keeps it: valid UTF-8 (invalid bytes replaced), at most eight characters.
std::string boardName(std::string name);

// Orders the top-three board: higher scores first.
bool compareScore(const std::pair<int, std::string>& a, const std::pair<int, std::string>& b);
