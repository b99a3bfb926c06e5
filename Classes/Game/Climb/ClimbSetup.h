#pragma once
// What a climb starts from, beside its input: everything that decides how the same taps and tilts play.
//
// - the seed: the world seeds the random numbers with the clock's seconds when it is built;
// - the sensitivity ("HeroXFactorKey"): a tilt reading times it is the hero's sideways speed;
// - the screen's shape in pixels: the visible height follows it (640 wide), and with it where the hero
//   scrolls the world, where boards are removed and where the fall ends the run;
// - the fade the game scene comes in through: the world starts moving halfway through it;
// - where in its frame the scene was built: in an action's callback (the tutorial's end, a restart),
//   before that frame's tilt reading is counted, or in a node's update (the title), after it. The
//   readings come every 0.1 s counted from when the world switched them on, so this decides on which
//   ticks a recorded tilt lands;
// - the carry: what earlier climbs of the same process leave behind for this one. The board-kind and
//   item decks are reshuffled in place, so their order carries over; the board pools hand their boards
//   out in turn from cursors that carry over, and a moving board keeps the direction it last moved in.
//   The first climb of a process inherits pools built from random draws made before it began.
//
// A recording holds all of it in its header (ClimbRecording.h), so a climb replays the same in a fresh
// process, on another machine or in the browser build, whatever the player did before it.
#include <string>

// The state the decks and pools hand to the next climb.
struct ClimbCarry {
    std::string level1;  // the first floors' board-kind deck, one digit per card
    std::string level2;  // the middle floors' deck
    std::string items;   // the item deck
    int cursors[5] = {0, 0, 0, 0, 0};  // normal, cloud, move, spring, move-little pools
    std::string moveDirections;        // one letter per board of the move pool: R or L
    std::string littleDirections;      // the same for the move-little pool
    float gravityX = 0;
    float gravityY = 0;

    bool empty() const { return level1.empty(); }
    // Reads the decks and pools as they stand (the pools must be filled).
    static ClimbCarry capture();
    // Puts the decks and pools into this state. False with a reason when it is not a state the game can
    // be in (a deck that is not a reordering of its cards, a pool of another size, a cursor out of range).
    bool restore(std::string& error) const;
    // One line of "key=value" words, and back. parse() checks the syntax; restore() checks the content.
    std::string format() const;
    static bool parse(const std::string& text, ClimbCarry& out, std::string& error);
};

struct ClimbSetup {
    long long seed = 0;
    float sensitivity = 40.0f;
    int screenWidth = 540;
    int screenHeight = 960;
    float fadeSeconds = 0.5f;
    bool builtInAction = false;  // built in a frame's system ticks (an action), not in an update
    ClimbCarry carry;  // empty: taken from the process when the game scene is built

    // The player's next climb: the clock's seed, the stored sensitivity, the platform's frame, no carry yet.
    static ClimbSetup forPlayer(float fadeSeconds);
};
