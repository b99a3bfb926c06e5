// The top-three board. It is never kept in memory: every read goes to the key-value store, and a new
// score is ranked and written back in one batch of the store.
#include <algorithm>

#include "Game/Utils/GameGlobal.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/storage/KeyValueStore.h"

namespace {

struct Place {
    const char* scoreKey;
    const char* nameKey;
};

constexpr Place kPlaces[3] = {
    {"FirstScoreKey", "FirstNameKey"},
    {"SecondScoreKey", "SecondNameKey"},
    {"ThirdScoreKey", "ThirdNameKey"},
};

constexpr const char* kLastScoreKey = "LastScoreKey";
constexpr std::size_t kMaxNameCharacters = 8;

}  // namespace

// The name field already limits what can be typed; a name that reaches the board some other way (an
// older game, a hand-edited store, the world board's server) is still kept to valid UTF-8 of at most
// eight characters.
std::string boardName(std::string name) {
    if (!sprig::utf8::isValid(name)) {
        name = sprig::utf8::sanitize(name);
        sprig::log("score name is not valid UTF-8, invalid bytes replaced: \"%s\"", name.c_str());
    }
    if (sprig::utf8::length(name) > kMaxNameCharacters) {
        sprig::log("score name longer than %zu characters, cut: \"%s\"", kMaxNameCharacters, name.c_str());
        name = sprig::utf8::truncate(name, kMaxNameCharacters);
    }
    return name;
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

namespace {

// Ranks `score` into the board held in `store` and writes the board and "LastScoreKey" back.
void rankIntoBoard(sprig::KeyValueStore& store, int score, std::string name) {
    std::vector<std::pair<int, std::string>> board;
    for (const Place& place : kPlaces) {
        const int stored = store.getIntegerForKey(place.scoreKey, 0);
        // Every name is written back below, so one that reached the store some other way is kept to
        // the same rule as the new one.
        if (stored != 0) board.emplace_back(stored, boardName(store.getStringForKey(place.nameKey, "")));
    }
    // The new result goes last, so a stable sort ranks it below a stored score it only equals.
    board.emplace_back(score, boardName(std::move(name)));
    std::stable_sort(board.begin(), board.end(), compareScore);

    const std::size_t places = std::min<std::size_t>(board.size(), 3);
    for (std::size_t i = 0; i < places; ++i) {
        store.setIntegerForKey(kPlaces[i].scoreKey, board[i].first);
        store.setStringForKey(kPlaces[i].nameKey, board[i].second);
    }
    if (board.size() > 2) store.setIntegerForKey(kLastScoreKey, board[2].first);
}

}  // namespace

void GameGlobal::saveScore(int score, std::string name) {
    auto& store = sprig::KeyValueStore::getInstance();
    // One batch: the board is read and written under the file's write lock, and lands whole or not at all.
    store.batch([&] { rankIntoBoard(store, score, std::move(name)); });
}
