#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <unistd.h>

#include "engine/app/FileUtils.h"
#include "engine/base/DecimalText.h"
#include "engine/base/Log.h"

namespace sprig {
namespace fs = std::filesystem;

// How a value was set; the kind column only refines what SQLite's own type says, so a hand-edited
// or foreign row never reads as garbage.
enum class Kind : int { Bool = 1, Int = 2, Float = 3, Double = 4, Text = 5 };

struct KeyValueStore::Stored {
    Kind kind = Kind::Text;
    long long i = 0;
    double d = 0.0;
    std::string s;
};

struct KeyValueStore::Attempt {
    // Locked: the file is sound and readable, but another program holds its write lock.
    enum Outcome { Ready, Locked, Damaged, CannotWrite } outcome;
    std::string reason;
};

namespace {

// The store's whole schema: these two tables, exactly as SQLite keeps their definitions, and nothing else.
constexpr const char* kEntriesTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kInfoTable = "CREATE TABLE store_info(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// The statements that create whichever of the two tables is missing.
std::string schemaScript() {
    std::string script;
    for (const std::string table : {kEntriesTable, kInfoTable}) {
        script += "CREATE TABLE IF NOT EXISTS " + table.substr(std::strlen("CREATE TABLE ")) + ";";
    }
    return script;
}
// The store keeps its file in WAL mode: readers and a writer do not hold each other up.
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
// Written at every open: the cheapest honest answer to "can this file be written?".
constexpr const char* kProbe = "INSERT OR REPLACE INTO store_info(name, value) VALUES('format', 1)";

std::string& instanceFile() {
    static std::string file;
    return file;
}

std::string describe(sqlite3* db, int rc) {
    int primary = rc & 0xff;
    if (db && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_PERM ||
               primary == SQLITE_READONLY)) {
        if (int err = sqlite3_system_errno(db); err != 0) return std::strerror(err);
    }
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// The plain reason a file cannot be written, when the file system can tell it.
std::string filesystemReason(const std::string& file) {
    fs::path path(file);
    fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(parent, ec)) return "its directory cannot be made";
    if (::access(parent.c_str(), W_OK) != 0) return "its directory is not writable: " + std::string(std::strerror(errno));
    if (fs::exists(path, ec) && ::access(file.c_str(), W_OK) != 0) return "the file is read-only";
    return {};
}

// Codes that speak of what the file holds rather than of the place it lives in. SQLITE_ERROR is how SQLite
// answers a header it does not support ("unsupported file format") and a table of another shape; the
// store's own statements are fixed, so here it always means the file.
bool damagedCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT: return true;
        default: return false;
    }
}

// SQLite's full check of an open file: SQLITE_OK when it passes, SQLITE_CORRUPT when it finds damage, else
// the code that kept it from running (a full disk, say). The full check, not quick_check: a file whose keys
// are out of order passes the quick one, and then lookups miss saved values and sets add second rows. The
// store is a few pages, so it costs nothing.
int checkIntegrity(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(check);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const bool healthy = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    return healthy ? SQLITE_OK : SQLITE_CORRUPT;
}

constexpr const char* kFailedCheck = "failed its integrity check";
// How long a read waits on the file. Readers are not held up by a writer; this only covers the moments
// SQLite itself needs to set up a reader.
constexpr int kReadWaitMs = 5000;
// How long a write waits for another program's write lock before its change is kept in memory to be
// written later: long enough for another copy of the game's commit, short enough not to be seen.
constexpr int kWriteWaitMs = 20;

// Another program holds the lock the statement needed.
bool busyCode(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Runs `sql` waiting at most `waitMs` for a lock.
int execWaiting(sqlite3* db, const char* sql, int waitMs) {
    sqlite3_busy_timeout(db, waitMs);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kReadWaitMs);
    return rc;
}

// The URI SQLite opens for `path`, with `query` ("mode=ro", ...) after it. The store opens every file
// through a URI of its own making, so a path is always a path: Debian's SQLite reads a name that starts
// with "file:" as a URI, and "--data-dir file:saves?mode=memory" would otherwise keep the store in memory.
std::string fileUri(const std::string& path, const char* query) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    std::string uri = "file://";  // an empty authority, then the absolute path
    for (char c : absolute.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    if (query && *query) uri += std::string("?") + query;
    return uri;
}

// The store's side files: SQLite opens them by these names beside the store.
constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

// Opening a pipe or a device waits for a writer that may never come, or reads endless bytes: only a
// plain file (or nothing yet) may stand at the store's name and at each of its side files. The reason
// one does not, or "" when all are plain.
std::string notPlainFile(const std::string& file) {
    std::error_code ec;
    for (const std::string& name : {file, file + kSideSuffixes[0], file + kSideSuffixes[1], file + kSideSuffixes[2]}) {
        const fs::file_status st = fs::status(name, ec);
        if (ec || st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular) continue;
        if (name == file) return st.type() == fs::file_type::directory ? "a directory is in its place" : "it is not a regular file";
        return name + " is not a regular file";
    }
    return {};
}

// Whether a write-ahead log with commits in it lies beside `file`: then the main file alone is not what
// was committed.
bool hasLog(const std::string& file) {
    std::error_code ec;
    const auto size = fs::file_size(file + "-wal", ec);
    return !ec && size > 0;
}

// Neither the file's schema nor its triggers may run code in the game: no functions from the schema,
// no writes to SQLite's own tables.
void distrustSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// What in the file's schema is not the store's own ("" when it is all ours, or not there yet). A
// trigger, a view, an index or a table of another shape would change what every set and get does: an
// extra NOT NULL column fails every set, a trigger can tear the board. Such a file is another
// program's, or damaged, and is treated as damaged. SQLITE_OK in `rc` unless the schema could not be read.
std::string foreignSchema(sqlite3* db, int& rc) {
    std::string found;
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return {};
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && found.empty()) {
        auto text = [stmt](int column) {
            const unsigned char* t = sqlite3_column_text(stmt, column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const std::string type = text(0), name = text(1), sql = text(2);
        const bool ours = type == "table" && ((name == "entries" && sql == kEntriesTable) ||
                                              (name == "store_info" && sql == kInfoTable));
        if (!ours) {
            found = (name == "entries" || name == "store_info") && type == "table"
                        ? "its table " + name + " is not of the store's shape"
                        : "it holds a " + type + " " + name + " that is not the store's";
        }
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    return found;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// A whole-string number: integer first, then decimal/exponent forms.
bool parseNumber(const std::string& text, bool& isInteger, long long& i, double& d) {
    std::string t = trimmed(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
        isInteger = true;
        return true;
    }
    if (auto r = readDecimal(first, last, d); r.ec == std::errc() && r.ptr == last && !std::isnan(d)) {
        isInteger = false;
        return true;
    }
    return false;
}

int wordAsBool(const std::string& text) {
    std::string t = trimmed(text);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true" || t == "yes" || t == "on") return 1;
    if (t == "false" || t == "no" || t == "off" || t.empty()) return 0;
    return -1;
}

bool asDouble(const KeyValueStore::Stored& v, double& out) {
    switch (v.kind) {
        case Kind::Bool:
        case Kind::Int: out = static_cast<double>(v.i); return true;
        case Kind::Float:
        case Kind::Double: out = v.d; return !std::isnan(v.d);
        case Kind::Text: {
            bool isInteger = false;
            long long i = 0;
            if (parseNumber(v.s, isInteger, i, out)) {
                if (isInteger) out = static_cast<double>(i);
                return true;
            }
            int word = wordAsBool(v.s);
            if (word >= 0 && !trimmed(v.s).empty()) {
                out = word;
                return true;
            }
            return false;
        }
    }
    return false;
}

bool asInt(const KeyValueStore::Stored& v, int& out) {
    long long i = 0;
    if (v.kind == Kind::Bool || v.kind == Kind::Int) {
        i = v.i;
    } else {
        bool isInteger = false;
        double d = 0.0;
        if (v.kind == Kind::Text && parseNumber(v.s, isInteger, i, d) && isInteger) {
            // i holds it
        } else {
            if (!asDouble(v, d) || !std::isfinite(d)) return false;
            d = std::trunc(d);
            if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
                d > static_cast<double>(std::numeric_limits<int>::max()))
                return false;
            out = static_cast<int>(d);
            return true;
        }
    }
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

bool asBool(const KeyValueStore::Stored& v, bool& out) {
    if (v.kind == Kind::Text) {
        if (int word = wordAsBool(v.s); word >= 0) {
            out = word == 1;
            return true;
        }
    }
    double d = 0.0;
    if (!asDouble(v, d)) return false;
    out = d != 0.0;
    return true;
}

// Reads the kind and value columns of a row; false for a NULL value.
bool decodeRow(sqlite3_stmt* stmt, int kindColumn, int valueColumn, KeyValueStore::Stored& out) {
    int kind = sqlite3_column_int(stmt, kindColumn);
    switch (sqlite3_column_type(stmt, valueColumn)) {
        case SQLITE_INTEGER:
            out.kind = kind == static_cast<int>(Kind::Bool) ? Kind::Bool : Kind::Int;
            out.i = sqlite3_column_int64(stmt, valueColumn);
            return true;
        case SQLITE_FLOAT:
            out.kind = kind == static_cast<int>(Kind::Float) ? Kind::Float : Kind::Double;
            out.d = sqlite3_column_double(stmt, valueColumn);
            return true;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = sqlite3_column_blob(stmt, valueColumn);
            out.kind = Kind::Text;
            out.s.assign(static_cast<const char*>(bytes ? bytes : ""),
                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, valueColumn)));
            return true;
        }
        default: return false;
    }
}

template <typename T>
std::string shortest(T value) {
    char buf[64];
    auto r = writeShortest(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string asText(const KeyValueStore::Stored& v) {
    switch (v.kind) {
        case Kind::Bool: return v.i != 0 ? "true" : "false";
        case Kind::Int: return std::to_string(v.i);
        case Kind::Float: return shortest(static_cast<float>(v.d));
        case Kind::Double: return shortest(v.d);
        case Kind::Text: return v.s;
    }
    return {};
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore store;
    return store;
}

void KeyValueStore::setInstanceFile(const std::string& file) {
    instanceFile() = file;
    KeyValueStore& store = getInstance();
    store.close();
    store.file_ = file;
}

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::closeDb() {
    for (sqlite3_stmt** stmt : {&get_, &set_, &delete_, &all_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (fileDb_) sqlite3_close(fileDb_);
    fileDb_ = nullptr;
    waiting_.clear();
}

void KeyValueStore::close() {
    if (fileDb_) finishWaiting();
    closeDb();
    writable_ = false;
}

// Sends gets and sets to `db` from now on (the old connection stays open; the caller keeps it).
bool KeyValueStore::prepareOn(sqlite3* db) {
    for (sqlite3_stmt** stmt : {&get_, &set_, &delete_, &all_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    db_ = db;
    return prepareStatements();
}

bool KeyValueStore::prepareStatements() {
    struct { sqlite3_stmt** stmt; const char* sql; } const statements[] = {
        {&get_, "SELECT kind, value FROM entries WHERE key = ?1"},
        {&set_, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&delete_, "DELETE FROM entries WHERE key = ?1"},
        {&all_, "SELECT key, kind, value FROM entries ORDER BY key"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) return false;
    }
    return true;
}

KeyValueStore::Attempt KeyValueStore::openFile() {
    const bool inMemory = file_ == kInMemory;
    std::error_code ec;
    fs::path path(file_);
    if (!inMemory) {
        if (std::string reason = notPlainFile(file_); !reason.empty()) return {Attempt::CannotWrite, reason};
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);  // failure shows below
    }

    int rc = inMemory ? sqlite3_open_v2(kInMemory, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                      : sqlite3_open_v2(fileUri(file_, nullptr).c_str(), &db_,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    auto fail = [this](int code) {
        Attempt a{damagedCode(code) ? Attempt::Damaged : Attempt::CannotWrite, describe(db_, code)};
        if (a.outcome == Attempt::CannotWrite) {
            if (std::string plain = filesystemReason(file_); !plain.empty()) a.reason = plain;
            // SQLite reads a file whose header names a newer write format but refuses to write it: where
            // the file system would let the store write, the file itself stops it, so it is damaged.
            else if (code == SQLITE_READONLY) a.outcome = Attempt::Damaged;
        }
        closeDb();
        return a;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    distrustSchema(db_);
    sqlite3_busy_timeout(db_, kReadWaitMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        closeDb();
        return {Attempt::CannotWrite, "the file is read-only"};
    }
    // Each step that needs the write lock may find another program holding it. The file is still read
    // (and checked) as committed; the store's own writes then wait in memory.
    bool locked = false;
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    rc = execWaiting(db_, kJournalMode, kWriteWaitMs);
    if (busyCode(rc)) locked = true;
    else if (rc != SQLITE_OK) return fail(rc);

    if ((rc = checkIntegrity(db_)) == SQLITE_CORRUPT) {
        closeDb();
        return {Attempt::Damaged, kFailedCheck};
    }
    if (rc != SQLITE_OK) return fail(rc);
    if (std::string foreign = foreignSchema(db_, rc); !foreign.empty()) {
        closeDb();
        return {Attempt::Damaged, foreign};
    }
    if (rc != SQLITE_OK) return fail(rc);

    if (!locked && busyCode(rc = execWaiting(db_, schemaScript().c_str(), kWriteWaitMs))) locked = true;
    else if (!locked && rc != SQLITE_OK) return fail(rc);
    if (!locked && busyCode(rc = execWaiting(db_, kProbe, kWriteWaitMs))) locked = true;
    else if (!locked && rc != SQLITE_OK) return fail(rc);
    if (locked) return {Attempt::Locked, {}};
    if (!prepareStatements()) {
        closeDb();
        return {Attempt::Damaged, "it holds tables of another shape"};
    }
    return {Attempt::Ready, {}};
}

bool KeyValueStore::open(const std::string& file) {
    close();
    file_ = file;
    Attempt attempt = openFile();
    bool copyFile = true;
    if (attempt.outcome == Attempt::Damaged) {
        copyFile = false;
        std::error_code ec;
        const std::string stamp = file_ + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        std::string aside = stamp;
        for (int n = 2; fs::exists(aside, ec); ++n) aside = stamp + "-" + std::to_string(n);
        fs::rename(file_, aside, ec);
        if (ec) {
            attempt = {Attempt::CannotWrite, "damaged, and it could not be moved aside: " + ec.message()};
        } else {
            // A log or index left by the damaged file must not be replayed into the fresh one.
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                std::error_code ignored;
                if (fs::exists(file_ + suffix, ignored)) fs::rename(file_ + suffix, aside + suffix, ignored);
            }
            log("STORE: %s was damaged; moved aside to %s; starting a fresh store", file_.c_str(), aside.c_str());
            attempt = openFile();
            if (attempt.outcome == Attempt::Damaged) attempt.outcome = Attempt::CannotWrite;
        }
    }
    if (attempt.outcome == Attempt::Locked) {
        waitForLock();
        if (!isWaiting()) {
            closeDb();
            attempt = {Attempt::CannotWrite, "another program holds it locked"};
        }
    }
    if (attempt.outcome == Attempt::Ready || isWaiting()) {
        writable_ = true;
        return true;
    }
    std::string damage;
    std::error_code ec;
    if (copyFile && fs::is_regular_file(file_, ec)) damage = lookReadOnly();
    // A damaged file that cannot be moved aside is left as it is; the session starts from no values.
    if (!damage.empty()) attempt.reason += "; it is damaged too: " + damage;
    log("STORE: cannot write %s (%s); running without saving", file_.c_str(), attempt.reason.c_str());
    runFromMemory(attempt.reason, db_ != nullptr);
    return false;
}

std::string KeyValueStore::lookReadOnly() {
    // Keep what the unwritable file holds readable for the session, unless it is damaged too. What was
    // committed is the file and its write-ahead log together, so the look reads both, as any reader
    // does. Only where that cannot be done (a side file that is not a plain file, or no index of the
    // log can be made or read) does it read the main file alone; that cannot judge a file whose
    // commits are still in the log, so then it calls nothing damaged.
    const bool sidesPlain = notPlainFile(file_).empty();
    std::string damage;
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        const bool alone = std::strstr(query, "immutable") != nullptr;
        if (!alone && !sidesPlain) continue;
        int rc = sqlite3_open_v2(fileUri(file_, query).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            distrustSchema(db_);
            rc = checkIntegrity(db_);
        }
        std::string foreign;
        if (rc == SQLITE_OK) foreign = foreignSchema(db_, rc);
        const bool judged = !alone || !hasLog(file_);
        if (rc == SQLITE_OK && foreign.empty()) return {};
        closeDb();
        if (!foreign.empty()) return foreign;
        if (rc == SQLITE_CORRUPT && judged) return kFailedCheck;
        if (damagedCode(rc) && judged) damage = describe(nullptr, rc);
        if (!damage.empty()) return damage;
    }
    return {};
}

// The file (open in db_) is held by another program: gets and sets go to a copy of what it holds in
// memory, and the changes made there wait to be made again on the file.
void KeyValueStore::waitForLock() {
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(memory);
        return;  // db_ stays the file: its writes fail and run from memory as any failed write does
    }
    if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db_, "main")) {
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    sqlite3* file = db_;
    if (sqlite3_exec(memory, schemaScript().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK || !prepareOn(memory)) {
        prepareOn(file);
        sqlite3_close(memory);
        return;
    }
    fileDb_ = file;
    waiting_.clear();
    waitingSince_ = std::chrono::steady_clock::now();
}

bool KeyValueStore::writeWaiting(int waitMs) {
    if (!fileDb_) return true;
    // A file found locked before it could be put in WAL mode is put in it now (a no-op once it is).
    int rc = execWaiting(fileDb_, kJournalMode, waitMs);
    if (rc == SQLITE_OK) rc = execWaiting(fileDb_, "BEGIN IMMEDIATE", waitMs);
    if (busyCode(rc)) {
        if (!saidLocked_ && std::chrono::steady_clock::now() - waitingSince_ >= lockWait_) {
            log("STORE: %s is locked by another program; keeping changes in memory until it is free", file_.c_str());
            saidLocked_ = true;
        }
        return false;
    }
    if (rc != SQLITE_OK) {
        stopWaiting(describe(fileDb_, rc));
        return false;
    }
    // The lock is ours: the kept changes are made again on what the file holds now, which may include
    // another program's, so a score ranks against the board as it is and no one's is lost.
    sqlite3* memory = db_;
    sqlite3* file = fileDb_;
    fileDb_ = nullptr;
    std::string reason;
    int failed = execWaiting(file, schemaScript().c_str(), 0);
    if (failed == SQLITE_OK && !prepareOn(file)) failed = SQLITE_ERROR;
    if (failed == SQLITE_OK) {
        batchError_ = 0;
        inBatch_ = true;
        for (const auto& change : waiting_) change();
        inBatch_ = false;
        failed = batchError_ != 0 ? batchError_ : sqlite3_exec(file, "COMMIT", nullptr, nullptr, nullptr);
        reason = batchError_ != 0 ? batchReason_ : describe(file, failed);
    } else {
        reason = describe(file, failed);
    }
    if (failed == SQLITE_OK) {
        sqlite3_close(memory);
        waiting_.clear();
        writable_ = true;
        return true;
    }
    if (sqlite3_get_autocommit(file) == 0) sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
    // The file took the lock but not the changes: the session goes on with them in memory.
    prepareOn(memory);
    fileDb_ = file;
    stopWaiting(reason);
    return false;
}

// The file will not take the changes: they stay in memory for the session.
void KeyValueStore::stopWaiting(const std::string& reason) {
    log("STORE: cannot write %s (%s); running without saving", file_.c_str(), reason.c_str());
    sqlite3_close(fileDb_);
    fileDb_ = nullptr;
    waiting_.clear();
    writable_ = false;
}

// Waits up to the lock wait for the file, then writes what waits, or says it is lost.
void KeyValueStore::finishWaiting() {
    if (writeWaiting(static_cast<int>(lockWait_.count())) || !fileDb_) return;
    stopWaiting("another program kept it locked");
}

void KeyValueStore::retryWaitingChanges() {
    if (fileDb_) writeWaiting(0);
}

void KeyValueStore::finishWrites() {
    if (fileDb_) finishWaiting();
    flush();
}

void KeyValueStore::runFromMemory(const std::string& reason, bool copyCurrent) {
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(memory);
        closeDb();
        return;
    }
    if (copyCurrent && db_) {
        if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db_, "main")) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
    }
    closeDb();
    db_ = memory;
    writable_ = false;
    // A copy that fails the check would take sets and lose them: start empty instead.
    const std::string schema = schemaScript();
    if (checkIntegrity(db_) != SQLITE_OK || sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        !prepareStatements()) {
        // Whatever was copied is unusable: start empty.
        closeDb();
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK || !prepareStatements()) closeDb();
    }
}

void KeyValueStore::nameFile() {
    if (file_.empty()) {
        file_ = instanceFile().empty() ? FileUtils::getInstance().getWritablePath() + "store.sqlite" : instanceFile();
    }
}

void KeyValueStore::ensureOpen() {
    if (db_) return;
    nameFile();
    open(file_);
}

// A store whose file is not there (a first start) holds nothing, and a read can say so without opening
// it: the title's reads at a first start then make no file and wait on no disk, and a browser compiles
// none of SQLite's code before the first frame. Only a plain absence counts: a side file left by a kill,
// or a name that cannot be looked at, is opened as before, which reads the log or says what is wrong.
bool KeyValueStore::nothingStoredYet() {
    if (db_) return false;
    nameFile();
    if (file_ == kInMemory) return false;
    for (const char* suffix : {"", "-wal", "-journal"}) {
        std::error_code ec;
        if (fs::symlink_status(file_ + suffix, ec).type() != fs::file_type::not_found) return false;
    }
    return true;
}

bool KeyValueStore::read(const char* key, Stored& out) {
    if (!key || nothingStoredYet()) return false;
    ensureOpen();
    if (!get_) return false;
    sqlite3_bind_text(get_, 1, key, -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(get_) == SQLITE_ROW && decodeRow(get_, 0, 1, out);
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return found;
}

int KeyValueStore::writeOnce(const char* key, const Stored& value) {
    if (!set_) return SQLITE_MISUSE;
    sqlite3_bind_text(set_, 1, key, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(set_, 2, static_cast<int>(value.kind));
    switch (value.kind) {
        case Kind::Bool:
        case Kind::Int: sqlite3_bind_int64(set_, 3, value.i); break;
        case Kind::Float:
        case Kind::Double: sqlite3_bind_double(set_, 3, value.d); break;
        case Kind::Text:
            sqlite3_bind_text64(set_, 3, value.s.data(), value.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
    }
    int rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
    return rc;
}

void KeyValueStore::write(const char* key, const Stored& value) {
    if (!key) return;
    if (!inBatch_) {
        // A single set is a batch of one: it meets a full disk or a held lock the same way.
        batch([this, name = std::string(key), value] { write(name.c_str(), value); });
        return;
    }
    // The batch ends at its first failed write; it is rolled back and made again from memory.
    if (batchError_ == 0) {
        const int rc = writeOnce(key, value);
        if (rc != SQLITE_DONE) failBatch(rc);
    }
}

bool KeyValueStore::getBoolForKey(const char* key, bool defaultValue) {
    Stored v;
    bool out = defaultValue;
    return read(key, v) && asBool(v, out) ? out : defaultValue;
}

int KeyValueStore::getIntegerForKey(const char* key, int defaultValue) {
    Stored v;
    int out = defaultValue;
    return read(key, v) && asInt(v, out) ? out : defaultValue;
}

float KeyValueStore::getFloatForKey(const char* key, float defaultValue) {
    Stored v;
    double d = 0.0;
    if (!read(key, v) || !asDouble(v, d)) return defaultValue;
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return defaultValue;
    return static_cast<float>(d);
}

double KeyValueStore::getDoubleForKey(const char* key, double defaultValue) {
    Stored v;
    double d = 0.0;
    return read(key, v) && asDouble(v, d) ? d : defaultValue;
}

std::string KeyValueStore::getStringForKey(const char* key, const std::string& defaultValue) {
    Stored v;
    return read(key, v) ? asText(v) : defaultValue;
}

void KeyValueStore::setBoolForKey(const char* key, bool value) {
    Stored v;
    v.kind = Kind::Bool;
    v.i = value ? 1 : 0;
    write(key, v);
}

void KeyValueStore::setIntegerForKey(const char* key, int value) {
    Stored v;
    v.kind = Kind::Int;
    v.i = value;
    write(key, v);
}

void KeyValueStore::setFloatForKey(const char* key, float value) {
    Stored v;
    v.kind = Kind::Float;
    v.d = value;
    write(key, v);
}

void KeyValueStore::setDoubleForKey(const char* key, double value) {
    Stored v;
    v.kind = Kind::Double;
    v.d = value;
    write(key, v);
}

void KeyValueStore::setStringForKey(const char* key, const std::string& value) {
    Stored v;
    v.kind = Kind::Text;
    v.s = value;
    write(key, v);
}

void KeyValueStore::deleteValueForKey(const char* key) {
    if (!key) return;
    if (!inBatch_) {
        batch([this, name = std::string(key)] { deleteValueForKey(name.c_str()); });
        return;
    }
    if (!delete_ || batchError_ != 0) return;
    sqlite3_bind_text(delete_, 1, key, -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(delete_);
    if (rc != SQLITE_DONE) failBatch(rc);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
}

void KeyValueStore::failBatch(int rc) {
    batchError_ = rc;
    batchReason_ = describe(db_, rc);  // now, before later calls replace SQLite's message
}

int KeyValueStore::runBatch(const std::function<void()>& change, std::string& reason) {
    batchError_ = 0;
    int rc = execWaiting(db_, "BEGIN IMMEDIATE", kWriteWaitMs);
    if (rc != SQLITE_OK) {
        reason = describe(db_, rc);
        return rc;
    }
    struct Scope {
        bool& flag;
        explicit Scope(bool& f) : flag(f) { flag = true; }
        ~Scope() { flag = false; }
    };
    {
        Scope scope(inBatch_);
        change();
    }
    if (batchError_ == 0 && (rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) == SQLITE_OK) return rc;
    if (batchError_ != 0) rc = batchError_;
    reason = batchError_ != 0 ? batchReason_ : describe(db_, rc);
    // SQLite may have rolled back already (a full disk does that); otherwise nothing of it may stay.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

void KeyValueStore::batch(const std::function<void()>& change) {
    if (inBatch_) {
        change();
        return;
    }
    ensureOpen();
    if (!db_) return;
    std::string reason;
    if (isWaiting()) {
        // Made now on the values in memory, and again on the file when it is free.
        runBatch(change, reason);
        waiting_.push_back(change);
        writeWaiting(0);
        return;
    }
    const int rc = runBatch(change, reason);
    if (rc == SQLITE_OK || !writable_) return;
    if (busyCode(rc)) {
        waitForLock();
        if (isWaiting()) {
            runBatch(change, reason);
            waiting_.push_back(change);
            return;
        }
    }
    log("STORE: cannot write %s (%s); running without saving", file_.c_str(), reason.c_str());
    runFromMemory(reason, true);
    if (db_) runBatch(change, reason);
}

void KeyValueStore::flush() {
    ensureOpen();
    retryWaitingChanges();
    if (db_ && writable_ && !isWaiting()) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::allEntries() {
    std::vector<std::pair<std::string, std::string>> entries;
    if (nothingStoredYet()) return entries;
    ensureOpen();
    if (!all_) return entries;
    while (sqlite3_step(all_) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(all_, 0);
        std::string name(key ? reinterpret_cast<const char*>(key) : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(all_, 0)));
        Stored v;
        if (!decodeRow(all_, 1, 2, v)) continue;
        entries.emplace_back(std::move(name), asText(v));
    }
    sqlite3_reset(all_);
    return entries;
}

bool KeyValueStore::isWritable() {
    ensureOpen();
    return writable_;
}

}  // namespace sprig
