// A store whose file another program holds locked (a transaction left open, another copy of the game
// saving) past the moment a write waits. The store never waits on it: it reads what was committed, keeps
// its changes in memory, and writes them once the lock is free, a batch ranked again against what the file
// holds then. Only a lock that outlasts the lock wait gets a "STORE: " line, once.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "engine/storage/KeyValueStore.h"

using sprig::KeyValueStore;

namespace {

class StoreLockTest : public StoreFixture {
protected:
    void TearDown() override {
        if (holder_) sqlite3_close(holder_);
        StoreFixture::TearDown();
    }
    // Another program on the store's file; it keeps the connection open, so its commits stay in the
    // write-ahead log.
    void holderRuns(const std::string& sql) {
        if (!holder_) {
            ASSERT_EQ(sqlite3_open(file.c_str(), &holder_), SQLITE_OK);
        }
        char* message = nullptr;
        const int rc = sqlite3_exec(holder_, sql.c_str(), nullptr, nullptr, &message);
        const std::string text = message ? message : "";
        sqlite3_free(message);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
    }
    // What the file holds under `key`, read by a program of its own.
    std::string onDisk(const std::string& key) const {
        sqlite3* db = nullptr;
        std::string value = "<absent>";
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* get = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &get, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(get, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(get) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
        }
        sqlite3_finalize(get);
        sqlite3_close(db);
        return value;
    }
    sqlite3* holder_ = nullptr;
};

TEST_F(StoreLockTest, LockedAtOpenReadsWhatWasCommittedAndWritesWhenFree) {
    {
        KeyValueStore seed;
        ASSERT_TRUE(seed.open(file));
        seed.setIntegerForKey("FirstScoreKey", 300);
        seed.setBoolForKey("ShowTipKey", true);
    }
    // The other program commits (into the log only) and then holds the lock.
    holderRuns("UPDATE entries SET value = 2169 WHERE key = 'FirstScoreKey';"
               "UPDATE entries SET value = 0 WHERE key = 'ShowTipKey';"
               "BEGIN IMMEDIATE;");
    KeyValueStore store;
    store.setLockWait(std::chrono::hours(1));
    EXPECT_TRUE(store.open(file));
    EXPECT_TRUE(store.isWaiting());
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 2169);
    EXPECT_FALSE(store.getBoolForKey("ShowTipKey", true));

    store.setIntegerForKey("SecondScoreKey", 77);
    EXPECT_EQ(store.getIntegerForKey("SecondScoreKey"), 77);
    store.retryWaitingChanges();
    EXPECT_TRUE(store.isWaiting());
    EXPECT_EQ(onDisk("SecondScoreKey"), "<absent>");

    holderRuns("COMMIT;");
    store.retryWaitingChanges();
    EXPECT_FALSE(store.isWaiting());
    EXPECT_TRUE(store.isWritable());
    EXPECT_EQ(onDisk("SecondScoreKey"), "77");
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 2169);
    EXPECT_TRUE(storeLines().empty()) << storeLines()[0];
}

TEST_F(StoreLockTest, ALockPastTheWaitIsNamedOnceAndTheBatchRanksAgainstTheFileItFinds) {
    KeyValueStore store;
    store.setLockWait(std::chrono::milliseconds(0));
    ASSERT_TRUE(store.open(file));
    store.setStringForKey("Names", "amy");
    holderRuns("BEGIN IMMEDIATE;");
    // A change that reads what it replaces, as the board's ranking does.
    auto append = [&store, name = std::string("bob")] {
        store.setStringForKey("Names", store.getStringForKey("Names") + "," + name);
    };
    store.batch(append);
    EXPECT_EQ(store.getStringForKey("Names"), "amy,bob");  // in play at once
    store.retryWaitingChanges();
    store.retryWaitingChanges();
    EXPECT_EQ(onDisk("Names"), "amy");
    // The other program's own change lands first ...
    holderRuns("UPDATE entries SET value = 'amy,cy' WHERE key = 'Names'; COMMIT;");
    store.retryWaitingChanges();
    // ... and the kept change is made again on it: nobody's name is lost.
    EXPECT_FALSE(store.isWaiting());
    EXPECT_EQ(onDisk("Names"), "amy,cy,bob");
    EXPECT_EQ(store.getStringForKey("Names"), "amy,cy,bob");
    EXPECT_EQ(storeLines(), std::vector<std::string>{"STORE: " + file +
                                                     " is locked by another program; keeping changes in memory "
                                                     "until it is free"});
}

TEST_F(StoreLockTest, ALockHeldToTheEndSaysTheChangesWereNotWritten) {
    {
        KeyValueStore store;
        store.setLockWait(std::chrono::milliseconds(0));
        ASSERT_TRUE(store.open(file));
        holderRuns("BEGIN IMMEDIATE;");
        store.setIntegerForKey("FirstScoreKey", 5);
        store.finishWrites();
        EXPECT_FALSE(store.isWaiting());
        EXPECT_FALSE(store.isWritable());
        EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 5);  // still there for the rest of the session
    }
    const std::vector<std::string> said = storeLines();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "STORE: cannot write " + file + " (another program kept it locked); running without saving");
}

}  // namespace
