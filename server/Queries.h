#pragma once
// The one schema and the one set of queries of both databases. Parameters are $1, $2, ...: PostgreSQL's
// own form, and in SQLite a named parameter bound by its index. Scores are ranked by (score desc,
// created asc, id asc).
namespace bop42server::queries {

inline constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS climbs ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " seed BIGINT NOT NULL,"
    " version TEXT NOT NULL,"
    " input TEXT NOT NULL,"
    " created BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS climbs_by_rank ON climbs (score DESC, created ASC, id ASC)",
};

inline constexpr const char* kInsert =
    "INSERT INTO climbs (id, name, score, seed, version, input, created) VALUES ($1, $2, $3, $4, $5, $6, $7)";

// How many climbs rank above the one of id $1 (none when there is no such climb: no row).
inline constexpr const char* kRankOf =
    "SELECT (SELECT COUNT(*) FROM climbs o WHERE o.score > c.score"
    " OR (o.score = c.score AND (o.created < c.created OR (o.created = c.created AND o.id < c.id))))"
    " FROM climbs c WHERE c.id = $1";

inline constexpr const char* kBoard =
    "SELECT id, name, score, created FROM climbs ORDER BY score DESC, created ASC, id ASC LIMIT $1 OFFSET $2";

inline constexpr const char* kFind =
    "SELECT id, name, score, seed, version, input, created FROM climbs WHERE id = $1";

}  // namespace bop42server::queries
