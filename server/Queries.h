#pragma once
// The one schema and the one set of queries of both databases. Parameters are $1, $2, ...: PostgreSQL's
// own form, and in SQLite a named parameter bound by its index. Scores are ranked by (score desc,
// created asc, id asc).
namespace bop42server::queries {

// A fresh board's table, with every column.
inline constexpr const char* kTables[] = {
    "CREATE TABLE IF NOT EXISTS climbs ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " seed BIGINT NOT NULL,"
    " version TEXT NOT NULL,"
    " input TEXT NOT NULL,"
    " created BIGINT NOT NULL,"
    " climb_key TEXT)",
};

// A column added since the first boards were made: `probe` fails on a board made before it, and
// `change` then adds it. Neither database has one form of "add the column unless it is there", so the
// probe asks instead. Run in order, each in its own transaction.
struct Upgrade {
    const char* probe;
    const char* change;
};
inline constexpr Upgrade kUpgrades[] = {
    // The game's own key for a climb (NULL for a climb sent without one), so a climb sent again after
    // its answer was lost is kept once.
    {"SELECT climb_key FROM climbs WHERE 1 = 0", "ALTER TABLE climbs ADD COLUMN climb_key TEXT"},
};

// After the upgrades, since they may index a column an upgrade adds. A unique index, not a constraint
// in the table, because SQLite cannot add a constraint to an existing table; NULL keys never collide.
inline constexpr const char* kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS climbs_by_rank ON climbs (score DESC, created ASC, id ASC)",
    "CREATE UNIQUE INDEX IF NOT EXISTS climbs_by_key ON climbs (climb_key)",
};

// Inserts nothing when a climb of the same key is already stored (or being stored by another server at
// this moment: the unique index makes the later one wait for the first, then do nothing). The rows
// changed tell which happened. An empty key ($8) is stored as NULL: a climb sent without one.
inline constexpr const char* kInsert =
    "INSERT INTO climbs (id, name, score, seed, version, input, created, climb_key)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, NULLIF($8, '')) ON CONFLICT (climb_key) DO NOTHING";

// How many climbs rank above the one of id $1, and how many there are (no row when there is no such
// climb). One statement, so the rank is never past the total.
inline constexpr const char* kRankOf =
    "SELECT (SELECT COUNT(*) FROM climbs o WHERE o.score > c.score"
    " OR (o.score = c.score AND (o.created < c.created OR (o.created = c.created AND o.id < c.id)))),"
    " (SELECT COUNT(*) FROM climbs)"
    " FROM climbs c WHERE c.id = $1";

inline constexpr const char* kBoard =
    "SELECT id, name, score, created FROM climbs ORDER BY score DESC, created ASC, id ASC LIMIT $1 OFFSET $2";

inline constexpr const char* kTotal = "SELECT COUNT(*) FROM climbs";

inline constexpr const char* kFind =
    "SELECT id, name, score, seed, version, input, created, climb_key FROM climbs WHERE id = $1";

inline constexpr const char* kFindByKey =
    "SELECT id, name, score, seed, version, input, created, climb_key FROM climbs WHERE climb_key = $1";

}  // namespace bop42server::queries
