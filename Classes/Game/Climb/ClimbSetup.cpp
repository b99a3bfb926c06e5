/*
 * Saves what one climb leaves to the next as a line of text and puts it back, and gathers a new
 * climb's settings from the clock, the key-value store and the platform. capture() copies the
 * global decks, pool cursors, board directions and gravity, and format() writes them out. On the
 * way back parse() looks only at the syntax, then restore() compares the result with the live
 * decks and pools, so the pools must already have their final size.
 */
#include "Game/Climb/ClimbSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "Game/Climb/ClimbWords.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// One character per card, so this only works for cards 0 to 9: the deck 2, 0, 1 becomes "201". A
// larger card would give a character that readDeck() refuses.
std::string digits(const std::vector<int>& deck) {
    std::string s;
    for (int card : deck) s += static_cast<char>('0' + card);
    return s;
}

// A deck's text back into cards, when it is a reordering of the deck's fixed cards.
bool readDeck(const std::string& text, const int* cards, std::size_t count, std::vector<int>& out) {
    // The length is checked first, and out is written only on success, so a refused text leaves
    // the caller's deck as it was.
    if (text.size() != count) return false;
    std::vector<int> parsed;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        parsed.push_back(c - '0');
    }
    // Sorted copies are compared, so order is free but the number of each card is not: for the
    // cards 0, 0, 1 the text "010" passes and "011" is refused. The unsorted cards are what goes
    // to out.
    std::vector<int> a = parsed;
    std::vector<int> b(cards, cards + count);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return false;
    out = parsed;
    return true;
}

// Letters follow the pool's own order, which setDirections() relies on to give each board its own
// letter back.
template <class Pool>
std::string directions(const Pool& pool) {
    std::string s;
    for (auto* board : pool) s += board->getDirection() == JumpBoardDirection::Left ? 'L' : 'R';
    return s;
}

template <class Pool>
bool setDirections(const Pool& pool, const std::string& text) {
    if (text.size() != pool.size()) return false;
    // All letters are checked before the first board is touched, so a bad letter leaves this pool
    // unchanged.
    for (char c : text) {
        if (c != 'L' && c != 'R') return false;
    }
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const JumpBoardDirection direction = text[i] == 'L' ? JumpBoardDirection::Left : JumpBoardDirection::Right;
        // A board moving right is drawn mirrored: turning it round turns its picture too.
        pool[i]->setScaleX(direction == JumpBoardDirection::Right ? -1.0f : 1.0f);
        pool[i]->setDirection(direction);
    }
    return true;
}

// Nine significant digits are enough to read any finite float back bit for bit: 0.8f is written as
// 0.800000012. Fewer digits could bring back a slightly different gravity and let a replay drift.
std::string exactFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace

// Takes copies, so later shuffles and cursor moves do not alter a carry already captured.
ClimbCarry ClimbCarry::capture() {
    GameGlobal* global = Singleton<GameGlobal>::instance();
    ClimbCarry c;
    c.level1 = digits(_level1);
    c.level2 = digits(_level2);
    c.items = digits(_allEatItemType);
    // The cursor order here is the order of the text line and of the sizes in restore(); change
    // all of them together.
    c.cursors[0] = global->normalBoardCursor;
    c.cursors[1] = global->cloudBoardCursor;
    c.cursors[2] = global->moveBoardCursor;
    c.cursors[3] = global->springBoardCursor;
    c.cursors[4] = global->moveLittleBoardCursor;
    c.moveDirections = directions(global->moveBoardPool);
    c.littleDirections = directions(global->moveLittleBoardPool);
    c.gravityX = global->worldVelocity.x;
    c.gravityY = global->worldVelocity.y;
    return c;
}

bool ClimbCarry::restore(std::string& error) const {
    GameGlobal* global = Singleton<GameGlobal>::instance();
    std::vector<int> l1, l2, it;
    // Inside this method level1 and level2 are the carry's texts, so the :: is needed to reach the
    // global card lists. The decks are read into locals and reach the globals only after every
    // check below has passed.
    if (!readDeck(level1, ::level1, std::size(::level1), l1) || !readDeck(level2, ::level2, std::size(::level2), l2) ||
        !readDeck(items, allEatItemType, std::size(allEatItemType), it)) {
        error = "a deck is not a reordering of its cards";
        return false;
    }
    const std::size_t sizes[5] = {global->normalBoardPool.size(), global->cloudBoardPool.size(),
                                  global->moveBoardPool.size(), global->springBoardPool.size(),
                                  global->moveLittleBoardPool.size()};
    for (int i = 0; i < 5; ++i) {
        // A cursor equal to the pool's size is accepted: with 10 boards, 0 to 10 pass and 11 is
        // refused.
        if (cursors[i] < 0 || cursors[i] > static_cast<int>(sizes[i])) {
            error = "a pool cursor is out of range";
            return false;
        }
    }
    // Both sizes are compared before any board is turned, which also means that a failure of
    // setDirections() below can only be a bad letter.
    if (moveDirections.size() != global->moveBoardPool.size() ||
        littleDirections.size() != global->moveLittleBoardPool.size()) {
        error = "a pool of another size";
        return false;
    }
    if (!setDirections(global->moveBoardPool, moveDirections) ||
        !setDirections(global->moveLittleBoardPool, littleDirections)) {
        error = "a board direction is neither L nor R";
        return false;
    }
    _level1 = l1;
    _level2 = l2;
    _allEatItemType = it;
    global->normalBoardCursor = cursors[0];
    global->cloudBoardCursor = cursors[1];
    global->moveBoardCursor = cursors[2];
    global->springBoardCursor = cursors[3];
    global->moveLittleBoardCursor = cursors[4];
    global->worldVelocity = sprig::Vec2(gravityX, gravityY);
    return true;
}

std::string ClimbCarry::format() const {
    std::string s = "level1=" + level1 + " level2=" + level2 + " items=" + items + " cursors=";
    for (int i = 0; i < 5; ++i) s += (i ? "," : "") + std::to_string(cursors[i]);
    s += " move=" + moveDirections + " little=" + littleDirections;
    s += " gravity=" + exactFloat(gravityX) + "," + exactFloat(gravityY);
    return s;
}

// Fills a local carry and copies it to out at the end, so out keeps its old value on failure.
bool ClimbCarry::parse(const std::string& text, ClimbCarry& out, std::string& error) {
    ClimbCarry c;
    int seen = 0;
    for (const std::string& word : climbWords(text)) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) {
            error = "carry: \"" + word + "\" is not key=value";
            return false;
        }
        const std::string key = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        if (key == "level1") c.level1 = value;
        else if (key == "level2") c.level2 = value;
        else if (key == "items") c.items = value;
        else if (key == "move") c.moveDirections = value;
        else if (key == "little") c.littleDirections = value;
        else if (key == "cursors") {
            int n = 0;
            char tail = 0;
            // The %c catches trailing text: "1,2,3,4,5" converts five values with n at 9, while
            // "1,2,3,4,5x" converts six and is refused. Comparing n with the size also refuses a
            // value with a null character inside, where sscanf stops early.
            if (std::sscanf(value.c_str(), "%d,%d,%d,%d,%d%n%c", &c.cursors[0], &c.cursors[1], &c.cursors[2],
                            &c.cursors[3], &c.cursors[4], &n, &tail) != 5 ||
                n != static_cast<int>(value.size())) {
                error = "carry: cursors must be five whole numbers";
                return false;
            }
        } else if (key == "gravity") {
            char* end = nullptr;
            c.gravityX = std::strtof(value.c_str(), &end);
            if (*end != ',') {
                error = "carry: gravity must be two numbers";
                return false;
            }
            const char* second = end + 1;
            c.gravityY = std::strtof(second, &end);
            // end still at second means no number was read after the comma; anything left after
            // the number is refused too.
            if (end == second || *end != '\0') {
                error = "carry: gravity must be two numbers";
                return false;
            }
        } else {
            error = "carry: unknown key \"" + key + "\"";
            return false;
        }
        ++seen;
    }
    // An empty level1 is refused because empty() takes it as the sign that there is no carry at
    // all.
    if (seen != 7 || c.level1.empty()) {
        error = "carry: level1, level2, items, cursors, move, little and gravity are each needed once";
        return false;
    }
    out = c;
    return true;
}

// Must be called at the point where the climb is started, because the scheduler is asked whether
// it is in its system ticks right now. The carry stays empty.
ClimbSetup ClimbSetup::forPlayer(float fadeSeconds) {
    ClimbSetup s;
    // Whole seconds: two setups made within the same second get the same seed.
    s.seed = static_cast<long long>(sprig::WallClock::seconds());
    s.sensitivity = sprig::KeyValueStore::getInstance().getFloatForKey("HeroXFactorKey", 40.0f);
    // Without a platform the default 540 × 960 frame stays.
    if (sprig::Platform* platform = sprig::Director::getInstance()->getPlatform()) {
        s.screenWidth = platform->frameWidth();
        s.screenHeight = platform->frameHeight();
    }
    s.fadeSeconds = fadeSeconds;
    s.builtInAction = sprig::Director::getInstance()->getScheduler()->inSystemTicks();
    return s;
}
