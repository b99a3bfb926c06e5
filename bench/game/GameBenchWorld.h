#pragma once
// Shared set-up for the game's benchmarks: the headless desktop platform (offscreen software surface,
// silent audio) at the program's default 540 × 960 frame, the real atlases, a private store, and a game
// scene brought to a full world held in steady play.
#include <string>

class GameObjectsLayer;

namespace sprig {
class Platform;
}

namespace bop42bench {

// The process-wide headless platform, installed on the director with the game's design resolution.
// Null (and `error` filled) when SDL cannot start.
sprig::Platform* installHeadlessPlatform(std::string& error);

// Asset root, search paths, atlas key, a store of this process's own, a fixed clock (the seed).
void useGameResources(long seed);

// What a held world looks like, for the benchmarks' counters.
struct HeldWorld {
    GameObjectsLayer* world = nullptr;
    int boards = 0;
    int monsters = 0;
    bool ok = false;
    std::string why;  // when not ok
};

// Starts a game scene and plays it, steering the hero from board to board, until the world holds its
// full 20 boards; then keeps the hero bouncing on the lowest board, clears the air above that board of
// other boards, puts three monsters beside the hero's path, and plays on until nothing changes any more.
// From then on every tick is a landing or a flight, every object pass finds nothing to make or remove.
HeldWorld startHeldWorld(long seed);

// Starts a game scene (the world as the first frame leaves it); null when it cannot start.
GameObjectsLayer* startGame(long seed);

// While the hero falls, puts it over the highest plain board below it, so it keeps landing and climbing.
void steer(GameObjectsLayer* world);

// Ends the running scene and clears the frame state.
void endGame();

}  // namespace bop42bench
