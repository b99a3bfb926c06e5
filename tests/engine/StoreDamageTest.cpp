// Damaged stores beyond torn and random bytes: files SQLite opens but the store cannot trust (a schema
// that is not the store's own among them), a bad write-ahead log beside a good file, pipes beside the
// file, a read-only data directory or disk even when the game runs as root, and a disk too full for a
// new store. Each time the store opens or runs without saving, one "STORE: " line says which, and what
// it says is true.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/base/Log.h"
#include "StoreFixture.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using sprig::KeyValueStore;

namespace {

class StoreDamageTest : public StoreFixture {
protected:
    int movedAside() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            const bool log = name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos;
            n += name.rfind("bop42.sqlite.damaged-", 0) == 0 && !log;
        }
        return n;
    }
    void saveScore(int score) {
        KeyValueStore store;
        ASSERT_TRUE(store.open(file));
        store.setIntegerForKey("FirstScoreKey", score);
        store.setStringForKey("FirstNameKey", "amy");
    }
    // Runs SQL on the store file behind the store's back.
    void sql(const std::string& statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }
    // Runs `body` in a child (as nobody when `dropRoot` and we are root) that is stopped after 20 s, and
    // gives back what it returned, or "hung" / "failed" when it did not end well.
    static std::string inChild(const std::function<std::string()>& body, bool dropRoot = false) {
        int report[2];
        if (::pipe(report) != 0) return "failed";
        const pid_t child = ::fork();
        if (child < 0) return "failed";
        if (child == 0) {
            ::close(report[0]);
            ::alarm(20);
            if (dropRoot && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
            const std::string out = body();
            const bool sent = ::write(report[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
            ::_exit(sent ? 0 : 11);
        }
        ::close(report[1]);
        std::string text;
        char buf[1024];
        for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return "hung";
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed";
        return text;
    }
    // The store's view of `file` from a child: "<saving> <FirstScoreKey> <FirstNameKey>" and its log lines.
    std::string lookInChild(bool dropRoot = false) const {
        const std::string at = file;
        return inChild(
            [at] {
                std::string out;
                sprig::setLogSink([&out](const std::string& line) { out += line + "\n"; });
                KeyValueStore store;
                const bool saving = store.open(at);
                out = std::to_string(saving) + " " + std::to_string(store.getIntegerForKey("FirstScoreKey")) + " " +
                      store.getStringForKey("FirstNameKey") + "\n" + out;
                sprig::resetLogSink();
                return out;
            },
            dropRoot);
    }
    // SQLite's own verdict on the file, read with its log as any other program reads it.
    std::string sqliteVerdict() const {
        sqlite3* db = nullptr;
        std::string verdict = "cannot open";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* check = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
                sqlite3_step(check) == SQLITE_ROW) {
                verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            } else {
                verdict = sqlite3_errmsg(db);
            }
            sqlite3_finalize(check);
        }
        sqlite3_close(db);
        return verdict;
    }
    void patchByte(std::streamoff at, char value) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(at);
        f.put(value);
    }
};

// Files SQLite still opens, but that a store cannot keep: each is moved aside and a fresh store started.
TEST_F(StoreDamageTest, FileSqliteOpensButCannotBeTrustedIsMovedAside) {
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        // Byte 44 of the header is the schema format; no SQLite knows 255 ("unsupported file format").
        {"unknown schema format", [&] { saveScore(500); patchByte(44 + 3, '\xff'); }},
        // Byte 18 is the write format; SQLite reads a file of a newer one but refuses every write to it.
        {"unknown write format", [&] { saveScore(500); patchByte(18, '\x06'); }},
        // Keys stored in one order under a schema that promises another: the quick check passes, lookups miss.
        {"keys out of order",
         [&] {
             sql("CREATE TABLE entries(key TEXT COLLATE NOCASE PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
                 " WITHOUT ROWID;"
                 "INSERT INTO entries VALUES('a', 2, 1), ('B', 2, 2), ('c', 2, 3), ('D', 2, 4);"
                 "PRAGMA writable_schema = ON;"
                 "UPDATE sqlite_schema SET sql = replace(sql, ' COLLATE NOCASE', '') WHERE name = 'entries';");
         }},
        // Another program's tables under our names.
        {"store_info of another shape", [&] { sql("CREATE TABLE store_info(name TEXT PRIMARY KEY, other);"); }},
        {"entries of another shape", [&] { sql("CREATE TABLE entries(key TEXT PRIMARY KEY, value);"); }},
        // A column every insert must fill: every set of the game would fail, in the file and in memory.
        {"entries with an extra NOT NULL column",
         [&] {
             sql("CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, extra NOT NULL)"
                 " WITHOUT ROWID;");
         }},
        // The file's own code, run by every write.
        {"a trigger that aborts inserts",
         [&] {
             saveScore(500);
             sql("CREATE TRIGGER no_sets BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END;");
         }},
        {"a trigger that tears the board",
         [&] {
             saveScore(500);
             sql("CREATE TRIGGER tear AFTER INSERT ON entries BEGIN DELETE FROM entries WHERE key = 'FirstNameKey';"
                 " END;");
         }},
        {"a view", [&] { saveScore(500); sql("CREATE VIEW board AS SELECT * FROM entries;"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage();
        if (HasFatalFailure()) return;
        lines.clear();
        {
            KeyValueStore store;
            EXPECT_TRUE(store.open(file));
            EXPECT_TRUE(store.isWritable());
            EXPECT_EQ(store.getIntegerForKey("FirstScoreKey", -1), -1);
            store.setIntegerForKey("FirstScoreKey", 77);
        }
        EXPECT_EQ(movedAside(), 1);
        const std::vector<std::string> logged = storeLines();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("STORE: " + file + " was damaged; moved aside to " + file + ".damaged-", 0), 0u)
            << logged[0];
        KeyValueStore again;
        ASSERT_TRUE(again.open(file));
        EXPECT_EQ(again.getIntegerForKey("FirstScoreKey"), 77);
        EXPECT_EQ(storeLines().size(), 1u);
    }
}

// A write-ahead log of noise or cut short beside a good file: the file's values are kept, nothing is
// moved, and the store saves.
TEST_F(StoreDamageTest, BadWriteAheadLogBesideAGoodFileKeepsTheFile) {
    saveScore(640);
    std::vector<char> noise(8192);
    std::mt19937 rng(7);
    for (char& c : noise) c = static_cast<char>(rng());
    // A real log's header, then nothing: the shape a kill during the first write leaves.
    std::vector<char> headerOnly;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(file));
        store.setIntegerForKey("SecondScoreKey", 1);
        std::ifstream in(file + "-wal", std::ios::binary);
        headerOnly.assign(32, 0);
        in.read(headerOnly.data(), 32);
        store.deleteValueForKey("SecondScoreKey");
    }
    struct Case { const char* what; std::vector<char> wal; };
    const Case cases[] = {{"noise", noise}, {"header only", headerOnly}, {"empty", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file + "-wal", std::ios::binary | std::ios::trunc)
            .write(c.wal.data(), static_cast<std::streamsize>(c.wal.size()));
        fs::remove(file + "-shm");
        lines.clear();
        KeyValueStore store;
        EXPECT_TRUE(store.open(file));
        EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 640);
        EXPECT_EQ(store.getStringForKey("FirstNameKey"), "amy");
        store.setIntegerForKey("FirstScoreKey", 641);
        store.close();
        EXPECT_TRUE(storeLines().empty());
        EXPECT_EQ(movedAside(), 0);
        ASSERT_TRUE(store.open(file));
        EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 641);
        store.setIntegerForKey("FirstScoreKey", 640);
    }
}

// A directory where the write-ahead log should go: the store cannot write, keeps the file's values for
// the session, and says so once.
TEST_F(StoreDamageTest, DirectoryInPlaceOfTheLogRunsWithoutSaving) {
    saveScore(300);
    fs::create_directories(file + "-wal");
    KeyValueStore store;
    EXPECT_FALSE(store.open(file));
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 300);
    store.setIntegerForKey("FirstScoreKey", 301);
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 301);
    const std::vector<std::string> logged = storeLines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("STORE: cannot write " + file + " (", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("); running without saving"), std::string::npos) << logged[0];
    EXPECT_EQ(movedAside(), 0);
}

// A pipe where the store's journal, log or index would be: opening it would wait for a writer forever.
// The store never opens one; it keeps the file's values for the session and says why.
TEST_F(StoreDamageTest, PipeBesideTheFileNeverHangsTheStore) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        fs::remove_all(dir);
        fs::create_directories(dir);
        saveScore(640);
        ASSERT_EQ(::mkfifo((file + suffix).c_str(), 0644), 0) << std::strerror(errno);
        const std::string seen = lookInChild();
        ASSERT_NE(seen, "hung") << "the store waited on the pipe at " << file << suffix;
        EXPECT_EQ(seen.substr(0, seen.find('\n')), "0 640 amy");
        const std::string logged = seen.substr(seen.find('\n') + 1);
        EXPECT_EQ(logged, "STORE: cannot write " + file + " (" + file + suffix +
                              " is not a regular file); running without saving\n");
        EXPECT_EQ(fs::status(file + suffix).type(), fs::file_type::fifo);
    }
}

// A save killed after its commit reached the write-ahead log, then the folder made read-only: the store
// shows what was committed, not the older values the main file alone holds.
TEST_F(StoreDamageTest, ReadOnlyFolderAfterAKillShowsWhatWasCommitted) {
    struct Case {
        const char* what;
        bool mount;  // a read-only mount (root only); else a read-only directory, looked at by nobody
    };
    for (const Case& c : {Case{"read-only directory", false}, Case{"read-only mount", true}}) {
        SCOPED_TRACE(c.what);
        if (c.mount && ::geteuid() != 0) continue;  // mounting needs root; the directory case still runs
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.mount) {
            ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m,mode=0755"), 0) << std::strerror(errno);
        }
        saveScore(300);
        const std::string at = file;
        const std::string killed = inChild([at] {
            KeyValueStore store;
            store.open(at);
            store.batch([&store] {
                store.setIntegerForKey("FirstScoreKey", 2169);
                store.setStringForKey("FirstNameKey", "ALICE");
            });
            ::kill(::getpid(), SIGKILL);  // the commit is synced; nothing is folded into the main file
            return std::string();
        });
        ASSERT_EQ(killed, "failed");
        ASSERT_TRUE(fs::exists(file + "-wal"));
        if (c.mount) {
            ASSERT_EQ(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
        } else {
            for (const char* suffix : {"", "-wal", "-shm"}) fs::permissions(file + suffix, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        }
        const std::string seen = lookInChild(!c.mount);
        if (c.mount) ::umount2(dir.c_str(), MNT_DETACH);
        EXPECT_EQ(seen.substr(0, seen.find('\n')), "0 2169 ALICE") << seen;
        const std::string logged = seen.substr(seen.find('\n') + 1);
        EXPECT_EQ(logged.rfind("STORE: cannot write " + file + " (", 0), 0u) << logged;
        EXPECT_NE(logged.find("); running without saving\n"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("damaged"), std::string::npos) << logged;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    }
}

// A new store on a disk with a little room, from none to enough: when the store cannot save, it says the
// disk is full, and it calls the file damaged only when SQLite's own check of it fails.
TEST_F(StoreDamageTest, NearlyFullDiskIsFullNotDamaged) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k"), 0) << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{dir.string()};
    int full = 0;
    for (int freeKiB = 0; freeKiB <= 96; freeKiB += 4) {
        SCOPED_TRACE(std::to_string(freeKiB) + " KiB free");
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        struct statvfs info {};
        ASSERT_EQ(::statvfs(dir.c_str(), &info), 0);
        const long long filler =
            static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_bsize) - freeKiB * 1024LL;
        ASSERT_GE(filler, 0);
        std::ofstream(dir / "filler", std::ios::binary) << std::string(static_cast<std::size_t>(filler), 'x');
        lines.clear();
        {
            KeyValueStore store;
            store.open(file);
            store.setIntegerForKey("FirstScoreKey", 5);
        }
        const std::vector<std::string> logged = storeLines();
        if (logged.empty()) continue;
        ++full;
        EXPECT_EQ(logged.size(), 1u);
        const bool saysDamaged = logged[0].find("damaged") != std::string::npos;
        fs::remove(dir / "filler");  // SQLite's own look needs room for the log's index
        const std::string verdict = fs::exists(file) ? sqliteVerdict() : "ok";
        EXPECT_EQ(saysDamaged, verdict != "ok") << logged[0] << "\nSQLite says: " << verdict;
        EXPECT_TRUE(logged[0].find("disk is full") != std::string::npos ||
                    logged[0].find("No space left on device") != std::string::npos)
            << logged[0];
    }
    EXPECT_GT(full, 0);
}

// Directory permissions do not stop root, so the look at a read-only data directory runs in a child that
// gives up root first (and, for anyone else, simply in a child).
TEST_F(StoreDamageTest, ReadOnlyDataDirectoryKeepsValuesAndRunsWithoutSaving) {
    saveScore(900);
    // The file stays writable for the child; only the directory is not.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string at = file;
    const std::string text = inChild(
        [at] {
            std::string out;
            sprig::setLogSink([&out](const std::string& line) { out += line + "\n"; });
            KeyValueStore store;
            const bool saving = store.open(at);
            const int before = store.getIntegerForKey("FirstScoreKey");
            store.setIntegerForKey("FirstScoreKey", 901);
            const int after = store.getIntegerForKey("FirstScoreKey");
            return std::to_string(saving) + " " + std::to_string(before) + " " + std::to_string(after) + "\n" + out;
        },
        true);
    ASSERT_NE(text, "failed");
    ASSERT_NE(text, "hung");

    const std::size_t firstLine = text.find('\n');
    EXPECT_EQ(text.substr(0, firstLine), "0 900 901");  // not saving, old value there, new one kept in memory
    const std::string logged = text.substr(firstLine + 1);
    EXPECT_EQ(logged.rfind("STORE: cannot write " + file + " (", 0), 0u) << logged;
    EXPECT_NE(logged.find("); running without saving\n"), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;

    fs::permissions(dir, fs::perms::owner_all);
    KeyValueStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 900);
}

}  // namespace
