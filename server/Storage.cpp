/*
 * Stores climbs in SQLite or PostgreSQL behind the one Storage interface, with the backend chosen
 * by openStorage from the URL's prefix. Both create the tables, then apply the upgrades, then
 * build the indexes, before the object is handed out. Each keeps one connection behind a mutex, so
 * calls on one object take turns. A call returns false with a reason when the database fails; a
 * climb that is not there is a success with an empty optional. Output arguments count only after a
 * true.
 */
#include "server/Storage.h"

#include <sqlite3.h>

#include <mutex>
#include <pqxx/pqxx>

#include "server/Queries.h"

namespace bop42server {
namespace {

// ---- SQLite: one connection, one writer at a time, every commit synced before it returns. ----
class SqliteStorage : public Storage {
public:
    ~SqliteStorage() override {
        if (db_) sqlite3_close(db_);
    }

    bool open(const std::string& file, std::string& error) {
        // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so the calls made
        // after open must hold mutex_; open itself runs before the object is shared.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and is closed
            // by the destructor; it is null only when SQLite could not allocate it.
            error = "cannot open " + file + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        // Another process may hold the file's lock; a statement waits up to about 5 seconds for it
        // before it fails as busy.
        sqlite3_busy_timeout(db_, 5000);
        // In WAL mode the NORMAL setting does not sync the log at each commit, so FULL is what
        // keeps a confirmed climb through a power cut.
        if (!exec("PRAGMA journal_mode=WAL", error) || !exec("PRAGMA synchronous=FULL", error)) return false;
        for (const char* statement : queries::kTables) {
            if (!exec(statement, error)) return false;
        }
        for (const queries::Upgrade& upgrade : queries::kUpgrades) {
            // A statement that names a missing column does not even prepare.
            if (!Statement(db_, upgrade.probe).ok() && !exec(upgrade.change, error)) return false;
        }
        for (const char* statement : queries::kIndexes) {
            if (!exec(statement, error)) return false;
        }
        return true;
    }

    bool insert(const StoredClimb& c, bool& inserted, StorageUnavailable& unavailable) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Declared after the lock, so the statement is finalized while the mutex is still held.
        Statement s(db_, queries::kInsert);
        if (!s.ok()) return fail(unavailable);
        s.text(1, c.id);
        s.text(2, c.name);
        s.integer(3, c.score);
        s.integer(4, c.seed);
        s.text(5, c.version);
        s.text(6, c.input);
        s.integer(7, c.created);
        s.text(8, c.key);
        if (s.step() != SQLITE_DONE) return fail(unavailable);
        // DO NOTHING also ends in SQLITE_DONE, so the changed rows decide: 1 for a new climb, 0
        // for a key already stored. The count belongs to the connection's latest insert, which the
        // lock keeps ours.
        inserted = sqlite3_changes(db_) == 1;
        return true;
    }

    bool rankOf(const std::string& id, std::optional<Standing>& standing, StorageUnavailable& unavailable) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, queries::kRankOf);
        if (!s.ok()) return fail(unavailable);
        s.text(1, id);
        const int rc = s.step();
        // The query counts the climbs above this one: 3 above among 10 gives Standing{4, 10}.
        if (rc == SQLITE_ROW) standing = Standing{s.column64(0) + 1, s.column64(1)};
        else if (rc == SQLITE_DONE) standing.reset();
        else return fail(unavailable);
        return true;
    }

    bool board(long long limit, long long offset, std::vector<BoardRow>& rows, long long& total,
               StorageUnavailable& unavailable) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, queries::kBoard);
        if (!s.ok()) return fail(unavailable);
        s.integer(1, limit);
        s.integer(2, offset);
        rows.clear();
        int rc = 0;
        // Ranks run on from the offset: with offset 20 the first row gets rank 21.
        long long rank = offset;
        while ((rc = s.step()) == SQLITE_ROW) {
            rows.push_back({++rank, s.columnText(0), s.columnText(1), static_cast<int>(s.column64(2)), s.column64(3)});
        }
        // The loop also ends on an error, with rows partly filled, so anything but SQLITE_DONE is
        // a failure.
        if (rc != SQLITE_DONE) return fail(unavailable);
        Statement count(db_, queries::kTotal);
        if (!count.ok() || count.step() != SQLITE_ROW) return fail(unavailable);
        total = count.column64(0);
        return true;
    }

    bool find(const std::string& id, std::optional<StoredClimb>& climb, StorageUnavailable& unavailable) override {
        return findOne(queries::kFind, id, climb, unavailable);
    }

    bool findByKey(const std::string& key, std::optional<StoredClimb>& climb,
                   StorageUnavailable& unavailable) override {
        return findOne(queries::kFindByKey, key, climb, unavailable);
    }

private:
    // A prepared statement with $N parameters bound by index.
    class Statement {
    public:
        // A failed prepare leaves stmt_ null, which ok() reports and sqlite3_finalize accepts; the
        // reason stays on the connection for fail to read.
        Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
        ~Statement() { sqlite3_finalize(stmt_); }
        bool ok() const { return stmt_ != nullptr; }
        // SQLite takes $1 as a name and numbers names by first appearance, so i matches $i only
        // while a query first mentions its parameters in the order $1, $2 and so on.
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so v need not outlive the call.
        void text(int i, const std::string& v) { sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
        void integer(int i, long long v) { sqlite3_bind_int64(stmt_, i, v); }
        int step() { return sqlite3_step(stmt_); }
        long long column64(int i) { return sqlite3_column_int64(stmt_, i); }
        std::string columnText(int i) {
            // The text is fetched before its length, because sqlite3_column_text may convert the
            // value and sqlite3_column_bytes then counts the converted form. A NULL climb_key
            // comes back as an empty string.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
        }

    private:
        sqlite3_stmt* stmt_ = nullptr;
    };

    bool findOne(const char* sql, const std::string& value, std::optional<StoredClimb>& climb,
                 StorageUnavailable& unavailable) {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, sql);
        if (!s.ok()) return fail(unavailable);
        s.text(1, value);
        const int rc = s.step();
        if (rc == SQLITE_DONE) {
            climb.reset();
            return true;
        }
        if (rc != SQLITE_ROW) return fail(unavailable);
        // The positions follow the column list that kFind and kFindByKey share; a change there
        // must be made here and in PostgresStorage::findOne.
        climb = StoredClimb{s.columnText(0), s.columnText(1), static_cast<int>(s.column64(2)), s.column64(3),
                            s.columnText(4),  s.columnText(5), s.column64(6),  s.columnText(7)};
        return true;
    }

    bool exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = std::string("SQLite: ") + (message ? message : "error");
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // Must run before another call on the connection replaces its message; it returns false so
    // that callers can return it directly.
    bool fail(StorageUnavailable& unavailable) {
        unavailable.reason = std::string("SQLite: ") + sqlite3_errmsg(db_);
        return false;
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

// ---- PostgreSQL: one connection, made again after it breaks (the database restarted). ----
class PostgresStorage : public Storage {
public:
    explicit PostgresStorage(std::string url) : url_(std::move(url)) {}

    bool open(std::string& error) {
        StorageUnavailable u;
        // The statements of one list share a transaction, so a failure partway leaves none of them
        // applied.
        const auto each = [](const auto& statements) {
            return [&statements](pqxx::work& w) {
                for (const char* statement : statements) w.exec(statement);
            };
        };
        if (!run(each(queries::kTables), u)) {
            error = u.reason;
            return false;
        }
        for (const queries::Upgrade& upgrade : queries::kUpgrades) {
            // The probe fails in a transaction of its own, which the failure ends; the change runs in the
            // next. Servers starting at once may both find the column missing: the one whose change fails
            // probes again and finds the other's column.
            StorageUnavailable missing;
            bool done = false;
            for (int attempt = 0; attempt < 2 && !done; ++attempt) {
                // The probe's failure goes into missing and is dropped, since it calls for the
                // change; u holds what is reported. When the probe succeeds, || skips the change.
                done = run([&](pqxx::work& w) { w.exec(upgrade.probe); }, missing) ||
                       run([&](pqxx::work& w) { w.exec(upgrade.change); }, u);
            }
            if (!done) {
                error = u.reason;
                return false;
            }
        }
        if (!run(each(queries::kIndexes), u)) {
            error = u.reason;
            return false;
        }
        return true;
    }

    bool insert(const StoredClimb& c, bool& inserted, StorageUnavailable& unavailable) override {
        return run([&](pqxx::work& w) {
            const pqxx::result r =
                w.exec_params(queries::kInsert, c.id, c.name, c.score, c.seed, c.version, c.input, c.created, c.key);
            inserted = r.affected_rows() == 1;
        }, unavailable);
    }

    bool rankOf(const std::string& id, std::optional<Standing>& standing, StorageUnavailable& unavailable) override {
        return run([&](pqxx::work& w) {
            const pqxx::result r = w.exec_params(queries::kRankOf, id);
            if (r.empty()) standing.reset();
            else standing = Standing{r[0][0].as<long long>() + 1, r[0][1].as<long long>()};
        }, unavailable);
    }

    bool board(long long limit, long long offset, std::vector<BoardRow>& rows, long long& total,
               StorageUnavailable& unavailable) override {
        return run([&](pqxx::work& w) {
            total = w.exec(queries::kTotal)[0][0].as<long long>();
            const pqxx::result r = w.exec_params(queries::kBoard, limit, offset);
            rows.clear();
            long long rank = offset;
            for (const auto& row : r) {
                rows.push_back({++rank, row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int>(),
                                row[3].as<long long>()});
            }
        }, unavailable);
    }

    bool find(const std::string& id, std::optional<StoredClimb>& climb, StorageUnavailable& unavailable) override {
        return findOne(queries::kFind, id, climb, unavailable);
    }

    bool findByKey(const std::string& key, std::optional<StoredClimb>& climb,
                   StorageUnavailable& unavailable) override {
        return findOne(queries::kFindByKey, key, climb, unavailable);
    }

private:
    // Runs `body` in one transaction, committed before it returns. Any failure of the database (down,
    // restarting, refusing) is reported as unavailable and the connection made anew next time.
    template <class Body>
    bool run(Body body, StorageUnavailable& unavailable) {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            if (!connection_ || !connection_->is_open()) connection_ = std::make_unique<pqxx::connection>(url_);
            pqxx::work w(*connection_);
            body(w);
            w.commit();
            return true;
        } catch (const std::exception& e) {
            // Leaving the try block has already destroyed w, which rolls back what was not
            // committed, so the connection can go. An exception from a column conversion ends here
            // as well. When the connection breaks during the commit, the climb may be stored all
            // the same; a second insert with the same key then adds nothing.
            connection_.reset();
            unavailable.reason = std::string("PostgreSQL: ") + firstLine(e.what());
            return false;
        }
    }

    bool findOne(const char* sql, const std::string& value, std::optional<StoredClimb>& climb,
                 StorageUnavailable& unavailable) {
        return run([&](pqxx::work& w) {
            const pqxx::result r = w.exec_params(sql, value);
            if (r.empty()) {
                climb.reset();
                return;
            }
            const auto row = r[0];
            // Reading NULL as a std::string throws, so a climb without a key is tested for first
            // and gets an empty one, as in SQLite.
            climb = StoredClimb{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int>(),
                                row[3].as<long long>(), row[4].as<std::string>(), row[5].as<std::string>(),
                                row[6].as<long long>(), row[7].is_null() ? std::string() : row[7].as<std::string>()};
        }, unavailable);
    }

    static std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

    std::string url_;
    std::unique_ptr<pqxx::connection> connection_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Storage> openStorage(const std::string& url, std::string& error) {
    // rfind with position 0 can match only at the start, so this is a prefix test;
    // "sqlite:board.db" opens the file board.db.
    if (url.rfind("sqlite:", 0) == 0) {
        auto s = std::make_unique<SqliteStorage>();
        if (!s->open(url.substr(7), error)) return nullptr;
        return s;
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        // The whole URL goes to libpqxx. The constructor does not connect; open does, so an
        // unreachable server gives nullptr and a reason here.
        auto s = std::make_unique<PostgresStorage>(url);
        if (!s->open(error)) return nullptr;
        return s;
    }
    error = "unknown database \"" + url + "\" (want sqlite:FILE or postgresql://...)";
    return nullptr;
}

}  // namespace bop42server
