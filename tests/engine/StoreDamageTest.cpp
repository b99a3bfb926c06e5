// Damaged stores beyond torn and random bytes: files SQLite opens but the store cannot trust, a bad
// write-ahead log beside a good file, and a read-only data directory even when the game runs as root.
// Each time the store opens or runs without saving, and one "STORE: " line says which.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        std::string out;
        sprig::setLogSink([&out](const std::string& line) { out += line + "\n"; });
        KeyValueStore store;
        const bool saving = store.open(file);
        const int before = store.getIntegerForKey("FirstScoreKey");
        store.setIntegerForKey("FirstScoreKey", 901);
        const int after = store.getIntegerForKey("FirstScoreKey");
        out = std::to_string(saving) + " " + std::to_string(before) + " " + std::to_string(after) + "\n" + out;
        const bool sent = ::write(report[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        ::_exit(sent ? 0 : 11);
    }
    ::close(report[1]);
    std::string text;
    char buf[1024];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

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
