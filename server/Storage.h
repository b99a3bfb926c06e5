#pragma once
// Where accepted climbs live: SQLite (one file in WAL mode, the embedded default) or PostgreSQL (for
// servers on several machines sharing one database). Both run the same schema and the same
// parameterised queries (Queries.h); nothing a client sends is ever put into SQL text.
//
// Ranks: higher scores first; among equal scores the climb accepted earlier ranks higher (as on the
// local board, where a new score equal to a stored one ranks below it), then by id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bop42server {

struct StoredClimb {
    std::string id;
    std::string name;
    int score = 0;
    long long seed = 0;
    std::string version;
    std::string input;
    long long created = 0;  // milliseconds since 1970, the server's clock when accepted
    std::string key;        // the game's own key for the climb; empty when it was sent without one
};

struct BoardRow {
    long long rank = 0;
    std::string id;
    std::string name;
    int score = 0;
    long long created = 0;
};

// Where a stored climb stands on the board.
struct Standing {
    long long rank = 0;   // 1-based
    long long total = 0;  // climbs on the board
};

// A storage failure the client may retry later (the database is down, the disk is full): 503.
struct StorageUnavailable {
    std::string reason;
};

class Storage {
public:
    virtual ~Storage() = default;
    // Each returns false with `unavailable` filled when the database cannot be reached or written.
    // insert() returns only once the climb is committed (durable). A climb with a key that is already
    // stored is not stored again: `inserted` is then false (the stored one is found by findByKey).
    virtual bool insert(const StoredClimb& climb, bool& inserted, StorageUnavailable& unavailable) = 0;
    // The standing of a stored climb; nullopt when there is no such id.
    virtual bool rankOf(const std::string& id, std::optional<Standing>& standing, StorageUnavailable& unavailable) = 0;
    // `limit` rows from rank `offset + 1` on, and the number of climbs on the board.
    virtual bool board(long long limit, long long offset, std::vector<BoardRow>& rows, long long& total,
                       StorageUnavailable& unavailable) = 0;
    virtual bool find(const std::string& id, std::optional<StoredClimb>& climb, StorageUnavailable& unavailable) = 0;
    virtual bool findByKey(const std::string& key, std::optional<StoredClimb>& climb,
                           StorageUnavailable& unavailable) = 0;
};

// "sqlite:FILE" or "postgresql://..." (also "postgres://..."). Null with a reason for another URL or a
// database that cannot be opened at start. A board made by an older server is upgraded in place.
std::unique_ptr<Storage> openStorage(const std::string& url, std::string& error);

}  // namespace bop42server
