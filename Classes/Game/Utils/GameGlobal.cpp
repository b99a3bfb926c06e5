/*
 * Keeps the pools of boards and background pictures and hands their elements out in turn.
 * createPools must run before the getters, which give null while a pool is empty. Each pool has
 * its own cursor, so drawing one kind does not disturb the others, and getBoardByTypeFromPool also
 * resets the board it picks.
 */
#include "Game/Utils/GameGlobal.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

int TotalScore = 0;

namespace {

// The next element of a pool in cyclic order; never asks whether it is still in use.
template <class T>
T* takeCyclic(const sprig::RefVector<T>& pool, int& cursor) {
    // Wrapping before the read keeps the index valid even for a pool that came out short. With 20
    // boards, the 21st call finds the cursor at 20 and gives board 0 again, wherever that board is
    // by then.
    if (cursor >= static_cast<int>(pool.size())) cursor = 0;
    if (pool.empty()) return nullptr;
    T* item = pool[static_cast<std::size_t>(cursor)];
    ++cursor;
    return item;
}

template <class Board>
void fillBoardPool(sprig::RefVector<Board>& pool, const char* kind) {
    // A partly filled pool counts as filled too, so a later call does not retry the boards that
    // failed.
    if (!pool.empty()) return;
    pool.reserve(GameGlobal::kBoardPoolSize);
    for (int i = 0; i < GameGlobal::kBoardPoolSize; ++i) {
        Board* board = Board::create();
        if (board == nullptr) {
            // A missing board frame: the atlas is broken. The pool stays short; the log names the kind.
            sprig::log("GameGlobal: could not create a %s board for the pool", kind);
            continue;
        }
        pool.pushBack(board);
    }
}

}  // namespace

GameGlobal::GameGlobal() : worldVelocity(0.0f, -0.8f) {
    // Seeds the generator behind lrand48, which Monster::createRandomOne draws from.
    srand48(static_cast<long>(sprig::WallClock::seconds()));
}

GameGlobal::~GameGlobal() = default;

void GameGlobal::reset() { TotalScore = 0; }

void GameGlobal::createPools() {
    fillBoardPool(normalBoardPool, "normal");
    fillBoardPool(cloudBoardPool, "cloud");
    fillBoardPool(moveBoardPool, "move");
    fillBoardPool(springBoardPool, "spring");
    fillBoardPool(moveLittleBoardPool, "move-little");
    createBgPools();
}

void GameGlobal::createBgPools() {
    if (!bgPool.empty()) return;
    char name[32];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "JumpGame/bg%d.png", i);
        sprig::Sprite* bg = sprig::Sprite::create(name);
        if (bg == nullptr) {
            sprig::log("GameGlobal: could not create the background picture %s", name);
            continue;
        }
        bgPool.pushBack(bg);
    }
}

JumpBoard* GameGlobal::getOneNormalBoard() { return takeCyclic(normalBoardPool, normalBoardCursor); }

JumpBoard* GameGlobal::getOneCloudBoard() { return takeCyclic(cloudBoardPool, cloudBoardCursor); }

JumpBoard* GameGlobal::getOneMoveBoard() { return takeCyclic(moveBoardPool, moveBoardCursor); }

JumpBoard* GameGlobal::getOneSpringBoard() { return takeCyclic(springBoardPool, springBoardCursor); }

JumpBoard* GameGlobal::getOneMoveLittleBoard() { return takeCyclic(moveLittleBoardPool, moveLittleBoardCursor); }

JumpBoard* GameGlobal::getBoardByTypeFromPool(const JumpBoardType& type) {
    JumpBoard* board = nullptr;
    switch (type) {
        case JumpBoardType::Normal: board = getOneNormalBoard(); break;
        case JumpBoardType::Cloud: board = getOneCloudBoard(); break;
        case JumpBoardType::Move: board = getOneMoveBoard(); break;
        case JumpBoardType::MoveLittle: board = getOneMoveLittleBoard(); break;
        case JumpBoardType::Spring: board = getOneSpringBoard(); break;
        default:
            // Where the assert does not stop the program, an unknown type gives null, just as an
            // empty pool does, so callers have to check.
            SPRIG_ASSERT(false, "invalidate type");
            return nullptr;
    }
    // A pooled board comes back as its last use left it, so it is reset before it is placed again;
    // the getters for a single kind skip this.
    if (board != nullptr) board->reuseInit();
    return board;
}

sprig::Sprite* GameGlobal::getOneBg() { return takeCyclic(bgPool, bgCursor); }
