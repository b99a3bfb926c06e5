// The top-three board. It is never kept in memory: every read goes to the key-value store, and a new
// score is ranked and written back in one batch of the store.
#include <algorithm>

#include "Game/Utils/GameGlobal.h"
#include "Game/Utils/PlayerName.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// Each place keeps, beside its score and name, the climb's recording (its --record text) so the player
// can watch it again. A place without one (an older store, a climb that was not recorded) holds "".
struct Place {
    const char* scoreKey;
    const char* nameKey;
    const char* climbKey;
};

constexpr Place kPlaces[3] = {
    {"FirstScoreKey", "FirstNameKey", "FirstClimbKey"},
    {"SecondScoreKey", "SecondNameKey", "SecondClimbKey"},
    {"ThirdScoreKey", "ThirdNameKey", "ThirdClimbKey"},
};

struct Row {
    int score;
    std::string name;
    std::string climb;
};

constexpr const char* kLastScoreKey = "LastScoreKey";

}  // namespace

// The name field already keeps to the rule; a name that reaches the board some other way (an older
// game, a hand-edited store, the world board's server) is cleaned the same way, and the log says so.
std::string boardName(std::string name) {
    std::string clean = cleanPlayerName(name);
    if (clean != name) sprig::log("score name cleaned: \"%s\" is kept as \"%s\"", name.c_str(), clean.c_str());
    return clean;
}

bool compareScore(const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
    return a.first > b.first;
}

std::vector<std::pair<int, std::string>> GameGlobal::getAllScoreWithName() {
    auto& store = sprig::KeyValueStore::getInstance();
    std::vector<std::pair<int, std::string>> board;
    for (const Place& place : kPlaces) {
        const int score = store.getIntegerForKey(place.scoreKey, 0);
        if (score > 0) board.emplace_back(score, store.getStringForKey(place.nameKey, ""));
    }
    return board;
}

std::vector<std::string> GameGlobal::getBoardClimbs() {
    auto& store = sprig::KeyValueStore::getInstance();
    std::vector<std::string> climbs;
    for (const Place& place : kPlaces) {
        if (store.getIntegerForKey(place.scoreKey, 0) > 0) climbs.push_back(store.getStringForKey(place.climbKey, ""));
    }
    return climbs;
}

namespace {

// Ranks `score` into the board held in `store` and writes the board and "LastScoreKey" back. Every
// place's recording is written with its score and name, so a recording moves down with its place and
// one that falls off the board is overwritten; the change reads only the store and what it owns, so
// running it again gives the same board.
void rankIntoBoard(sprig::KeyValueStore& store, int score, const std::string& name, const std::string& climb) {
    std::vector<Row> board;
    for (const Place& place : kPlaces) {
        const int stored = store.getIntegerForKey(place.scoreKey, 0);
        // Every name is written back below, so one that reached the store some other way is kept to
        // the same rule as the new one.
        if (stored != 0) {
            board.push_back({stored, boardName(store.getStringForKey(place.nameKey, "")),
                             store.getStringForKey(place.climbKey, "")});
        }
    }
    // The new result goes last, so a stable sort ranks it below a stored score it only equals.
    board.push_back({score, boardName(name), climb});
    std::stable_sort(board.begin(), board.end(), [](const Row& a, const Row& b) { return a.score > b.score; });

    const std::size_t places = std::min<std::size_t>(board.size(), 3);
    for (std::size_t i = 0; i < places; ++i) {
        store.setIntegerForKey(kPlaces[i].scoreKey, board[i].score);
        store.setStringForKey(kPlaces[i].nameKey, board[i].name);
        store.setStringForKey(kPlaces[i].climbKey, board[i].climb);
    }
    if (board.size() > 2) store.setIntegerForKey(kLastScoreKey, board[2].score);
}

}  // namespace

void GameGlobal::saveScore(int score, std::string name, std::string climb) {
    auto& store = sprig::KeyValueStore::getInstance();
    // One batch: the board is read and written under the file's write lock, and lands whole or not at all.
    // The store may run the change more than once (again on the values in memory when the disk is full,
    // or later when another program held the file), so it owns its score and name and only reads them.
    store.batch([&store, score, name = std::move(name), climb = std::move(climb)] {
        rankIntoBoard(store, score, name, climb);
    });
}
