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
};

struct BoardRow {
    long long rank = 0;
    std::string id;
    std::string name;
    int score = 0;
    long long created = 0;
};

// A storage failure the client may retry later (the database is down, the disk is full): 503.
struct StorageUnavailable {
    std::string reason;
};

class Storage {
public:
    virtual ~Storage() = default;
    // Each returns false with `unavailable` filled when the database cannot be reached or written.
    // insert() returns only once the climb is committed (durable).
    virtual bool insert(const StoredClimb& climb, StorageUnavailable& unavailable) = 0;
    // The 1-based rank of a stored climb; nullopt in `rank` when there is no such id.
    virtual bool rankOf(const std::string& id, std::optional<long long>& rank, StorageUnavailable& unavailable) = 0;
    // `limit` rows from rank `offset + 1` on.
    virtual bool board(long long limit, long long offset, std::vector<BoardRow>& rows,
                       StorageUnavailable& unavailable) = 0;
    virtual bool find(const std::string& id, std::optional<StoredClimb>& climb, StorageUnavailable& unavailable) = 0;
};

// "sqlite:FILE" or "postgresql://..." (also "postgres://..."). Null with a reason for another URL or a
// database that cannot be opened at start.
std::unique_ptr<Storage> openStorage(const std::string& url, std::string& error);

}  // namespace bop42server
