/*
 * Checks a key-value store on disk through its public calls: what it returns for missing keys, how
 * it converts between types, and what it does when its file is absent, damaged or not writable.
 * The tests work on the path `file` inside the folder `dir`, and many write through one store
 * object, let it go out of scope, then read through a second one so that the values must come from
 * disk. The log lines given by `storeLines()` count as part of the behaviour: quiet paths must log
 * nothing, and a fallback must log one line. Cases that run in a loop clear the log and reuse the
 * same assertions.
 */
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "StoreFixture.h"
#include "support/AsUser.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;
using sprig::KeyValueStore;

namespace {

class KeyValueStoreTest : public StoreFixture {
protected:
    // Finds copies by the start of their name, since `rfind(..., 0) == 0` is true just for a match
    // at position 0. The paths are gathered before they are returned, so a caller can delete them
    // without changing a folder that is still being walked. Directory order is unspecified, so
    // don't rely on the order of the result.
    std::vector<fs::path> damagedCopies() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("bop42.sqlite.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
    // A real store with enough rows to span several pages.
    std::vector<char> wellFilledStoreBytes() {
        {
            // The inner scope ends this store before the file is read below, so the bytes are not
            // taken while it still has the file in use.
            KeyValueStore store;
            store.open(file);
            // 300 values of 100 characters make at least 30,000 bytes, well over the 16,384 that
            // the damage test asks for. The letter cycles with the index: name27 holds a hundred
            // 'b's, as 27 % 26 is 1.
            for (int i = 0; i < 300; ++i)
                store.setStringForKey(("name" + std::to_string(i)).c_str(), std::string(100, 'a' + i % 26));
        }
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The caller gets the bytes alone and starts with no file at this path.
        fs::remove(file);
        return bytes;
    }
};

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefault) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_TRUE(store.getBoolForKey("MusicControlKey", true));
    EXPECT_FALSE(store.getBoolForKey("MusicControlKey"));
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 0);
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey", -7), -7);
    EXPECT_EQ(store.getFloatForKey("HeroXFactorKey", 40.0f), 40.0f);
    EXPECT_EQ(store.getDoubleForKey("d", 2.5), 2.5);
    EXPECT_EQ(store.getStringForKey("FirstNameKey"), "");
    EXPECT_EQ(store.getStringForKey("FirstNameKey", "none"), "none");
    // A null key reads as missing and gives the default.
    EXPECT_EQ(store.getIntegerForKey(nullptr, 3), 3);
    EXPECT_TRUE(store.allEntries().empty());
    EXPECT_TRUE(storeLines().empty());
}

// A first start reads its settings before anything is saved: those reads make no file, a file another
// copy of the game makes meanwhile is read, and the first write makes the file. A log left by a kill
// with no main file is no plain absence: the store is opened, which replays it.
TEST_F(KeyValueStoreTest, AStoreWithNoFileYetIsReadWithoutMakingOne) {
    // The instance is shared by the whole process, so its path is kept here and put back at the
    // end for later tests.
    const std::string previous = KeyValueStore::getInstance().file();
    KeyValueStore::setInstanceFile(file);
    KeyValueStore& store = KeyValueStore::getInstance();

    EXPECT_TRUE(store.getBoolForKey("ShowTipKey", true));
    EXPECT_TRUE(store.allEntries().empty());
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(fs::exists(file));

    {
        // The second store makes the file and goes out of scope before the shared one reads. That
        // read then finds a file and opens it without an explicit `open` call.
        KeyValueStore other;
        ASSERT_TRUE(other.open(file));
        other.setIntegerForKey("FirstScoreKey", 90);
    }
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 90);
    EXPECT_TRUE(store.isOpen());

    store.close();
    // The side files go as well: a leftover log would count as a store to open, and the write
    // below would no longer start from nothing.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);
    store.setStringForKey("FirstNameKey", "P1");
    EXPECT_TRUE(fs::exists(file));
    store.close();
    fs::remove(file);
    { std::ofstream(file + "-wal") << "not a log"; }
    // The text in the log is no valid log, yet its presence is enough for a read to open the
    // store.
    store.getBoolForKey("ShowTipKey");
    EXPECT_TRUE(store.isOpen());

    store.close();
    KeyValueStore::setInstanceFile(previous);
    EXPECT_TRUE(storeLines().empty());
}

// A climb checked again keeps its store in memory: nothing lands in the working folder, and the next
// open starts empty. Any other name, a relative one too, is a file.
TEST_F(KeyValueStoreTest, TheInMemoryStoreWritesNoFile) {
    // The working folder belongs to the whole process. The results are therefore kept in bools and
    // checked after the old folder is restored.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(KeyValueStore::kInMemory));
        store.setIntegerForKey("FirstScoreKey", 500);
        EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 500);
        store.close();
        ASSERT_TRUE(store.open(KeyValueStore::kInMemory));
        EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 0);
    }
    // Must be taken before the next block, which puts a file into this same folder.
    const bool nothingWritten = fs::is_empty(dir);
    {
        KeyValueStore store;
        // A plain word is a relative path, resolved against the working folder, and must not be
        // mistaken for the in-memory name.
        ASSERT_TRUE(store.open("memory"));
        store.setIntegerForKey("FirstScoreKey", 1);
    }
    const bool relativeIsAFile = fs::exists(dir / "memory");
    fs::current_path(before);
    EXPECT_TRUE(nothingWritten);
    EXPECT_TRUE(relativeIsAFile);
    EXPECT_TRUE(storeLines().empty());
}

TEST_F(KeyValueStoreTest, EveryTypeSurvivesCloseAndReopen) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(file));
        store.setBoolForKey("EffectControlKey", false);
        store.setBoolForKey("ShowTipKey", true);
        store.setIntegerForKey("FirstScoreKey", 2147483647);
        // Written as a subtraction because 2147483648 does not fit in an int, and the minus sign
        // would be applied after the literal.
        store.setIntegerForKey("SecondScoreKey", -2147483647 - 1);
        store.setFloatForKey("HeroXFactorKey", 0.1f);
        store.setDoubleForKey("d", 1.0 / 3.0);
        store.setStringForKey("FirstNameKey", "小明 \xF0\x9F\x90\xB8");
        store.setStringForKey("SecondNameKey", "x");
        store.setStringForKey("SecondNameKey", "overwritten");
        store.setIntegerForKey("gone", 5);
        store.deleteValueForKey("gone");
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_FALSE(store.getBoolForKey("EffectControlKey", true));
    EXPECT_TRUE(store.getBoolForKey("ShowTipKey", false));
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 2147483647);
    EXPECT_EQ(store.getIntegerForKey("SecondScoreKey"), -2147483647 - 1);
    EXPECT_EQ(store.getFloatForKey("HeroXFactorKey"), 0.1f);
    EXPECT_EQ(store.getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(store.getStringForKey("FirstNameKey"), "小明 \xF0\x9F\x90\xB8");
    EXPECT_EQ(store.getStringForKey("SecondNameKey"), "overwritten");
    EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);

    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Entries come back in byte order of their keys, so capitals sort before the lower-case "d".
    // The overwritten key appears once and the deleted one not at all. Numbers show as short text
    // that still reads back exactly: 0.1f gives "0.1", not the longer digits of its double value.
    EXPECT_EQ(store.allEntries(), (Entries{{"EffectControlKey", "false"},
                                          {"FirstNameKey", "小明 \xF0\x9F\x90\xB8"},
                                          {"FirstScoreKey", "2147483647"},
                                          {"HeroXFactorKey", "0.1"},
                                          {"SecondNameKey", "overwritten"},
                                          {"SecondScoreKey", "-2147483648"},
                                          {"ShowTipKey", "true"},
                                          {"d", "0.3333333333333333"}}));
}

TEST_F(KeyValueStoreTest, SetIsOnDiskWhenTheProcessIsKilledRightAfter) {
    // The store is opened after the fork, inside the child, so no open database is carried across
    // processes. SIGKILL cannot be caught, so neither `close` nor a destructor runs, and the
    // values must have reached the file by the time each set returned.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store;
        store.open(file);
        store.setIntegerForKey("FirstScoreKey", 1234);
        store.setStringForKey("FirstNameKey", "kid");
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves that the child died by a signal, rather than reaching its `_exit`.
    ASSERT_TRUE(WIFSIGNALED(status));
    KeyValueStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 1234);
    EXPECT_EQ(store.getStringForKey("FirstNameKey"), "kid");
}

TEST_F(KeyValueStoreTest, ReadingWithAnotherTypeConvertsOrGivesTheDefault) {
    KeyValueStore store;
    ASSERT_TRUE(store.open(file));
    using Set = std::function<void(const char*)>;
    // One stored value and what each getter should make of it. A -1 in the number columns means
    // the value could not be converted and the default came back.
    struct Case {
        const char* what;
        Set set;
        bool asBool;       // default false
        int asInt;         // default -1
        float asFloat;     // default -1
        std::string asText;
    };
    // Fractions are cut towards zero: 2.75 reads as 2 and -2.75 as -2. A number outside a type's
    // range gives the default, so 1e300 fails as int and float but is still true as a bool, while
    // 99999999999 fails as an int alone. Spaces around " 17 " are ignored for numbers and kept for
    // text.
    const Case cases[] = {
        {"bool true", [&](const char* k) { store.setBoolForKey(k, true); }, true, 1, 1.0f, "true"},
        {"int 40", [&](const char* k) { store.setIntegerForKey(k, 40); }, true, 40, 40.0f, "40"},
        {"int 0", [&](const char* k) { store.setIntegerForKey(k, 0); }, false, 0, 0.0f, "0"},
        {"float 2.75", [&](const char* k) { store.setFloatForKey(k, 2.75f); }, true, 2, 2.75f, "2.75"},
        {"float -2.75", [&](const char* k) { store.setFloatForKey(k, -2.75f); }, true, -2, -2.75f, "-2.75"},
        {"double 1e300", [&](const char* k) { store.setDoubleForKey(k, 1e300); }, true, -1, -1.0f, "1e+300"},
        {"text number", [&](const char* k) { store.setStringForKey(k, " 17 "); }, true, 17, 17.0f, " 17 "},
        {"text decimal", [&](const char* k) { store.setStringForKey(k, "3.5"); }, true, 3, 3.5f, "3.5"},
        {"text true", [&](const char* k) { store.setStringForKey(k, "TRUE"); }, true, 1, 1.0f, "TRUE"},
        {"text word", [&](const char* k) { store.setStringForKey(k, "hello"); }, false, -1, -1.0f, "hello"},
        {"text huge", [&](const char* k) { store.setStringForKey(k, "99999999999"); }, true, -1, 99999999999.0f,
         "99999999999"},
        {"text empty", [&](const char* k) { store.setStringForKey(k, ""); }, false, -1, -1.0f, ""},
        {"text nan", [&](const char* k) { store.setStringForKey(k, "nan"); }, false, -1, -1.0f, "nan"},
    };
    for (const Case& c : cases) {
        // The cases share one key, so each write must fully replace the last value, including its
        // type.
        c.set("k");
        EXPECT_EQ(store.getBoolForKey("k", false), c.asBool) << c.what;
        EXPECT_EQ(store.getIntegerForKey("k", -1), c.asInt) << c.what;
        EXPECT_EQ(store.getFloatForKey("k", -1.0f), c.asFloat) << c.what;
        EXPECT_EQ(store.getStringForKey("k", "default"), c.asText) << c.what;
    }
    // A NaN cannot be kept as a number; it reads as missing.
    store.setDoubleForKey("k", std::nan(""));
    EXPECT_EQ(store.getDoubleForKey("k", 9.0), 9.0);
    // The last case left the text "nan" under this key. Getting the default shows that the NaN
    // write removed the old value instead of leaving it.
    EXPECT_EQ(store.getStringForKey("k", "default"), "default");
}

TEST_F(KeyValueStoreTest, SqlLookingKeysAndValuesAreKeptVerbatim) {
    const char* const texts[] = {
        "'", "\"", "''", "'; DROP TABLE entries; --", "Robert'); DROP TABLE entries;--", "%", "?1", "\\", "",
    };
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(file));
        // Each value is built from its own key, so a mix-up between two keys would show.
        for (const char* t : texts) store.setStringForKey(t, std::string("v") + t);
        // The explicit length keeps the zero byte and the 'b' after it; without it the string
        // would end after 'a'.
        store.setStringForKey("nul", std::string("a\0b", 3));
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(file));
    for (const char* t : texts) EXPECT_EQ(store.getStringForKey(t, "missing"), std::string("v") + t) << t;
    EXPECT_EQ(store.getStringForKey("nul"), std::string("a\0b", 3));
    // Nine texts and "nul" make ten entries: no key was merged with another, and the table is
    // still there.
    EXPECT_EQ(store.allEntries().size(), std::size(texts) + 1);
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarted) {
    std::vector<char> real = wellFilledStoreBytes();
    // Makes sure the half kept in the truncated case is still more than 8,192 bytes, so it fails
    // for its missing end and not for being tiny.
    ASSERT_GT(real.size(), 16384u);
    std::vector<char> noise(4096);
    // The fixed seed gives the same noise on every run.
    std::mt19937 rng(42);
    for (char& c : noise) c = static_cast<char>(rng());

    struct Case { const char* what; std::vector<char> bytes; };
    const Case cases[] = {
        {"random bytes", noise},
        {"header only", std::vector<char>(real.begin(), real.begin() + 50)},
        {"truncated to half", std::vector<char>(real.begin(), real.begin() + real.size() / 2)},
        {"text file", {'h', 'i', '\n', 'x', 'y', 'z', 'z', 'y', 'p', 'l', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies and log lines from the previous case must go first, since one of each is expected
        // below.
        for (const fs::path& p : damagedCopies()) fs::remove(p);
        lines.clear();
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the store opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(c.bytes.data(), c.bytes.size());

        KeyValueStore store;
        EXPECT_TRUE(store.open(file));
        EXPECT_TRUE(store.isWritable());
        std::vector<fs::path> aside = damagedCopies();
        ASSERT_EQ(aside.size(), 1u);
        // An equal size shows that the damaged file was kept whole and not cut or rewritten.
        EXPECT_EQ(fs::file_size(aside[0]), c.bytes.size());
        EXPECT_EQ(storeLines(), std::vector<std::string>{"STORE: " + file + " was damaged; moved aside to " +
                                                         aside[0].string() + "; starting a fresh store"});
        EXPECT_EQ(store.getIntegerForKey("name1", -1), -1);
        store.setIntegerForKey("FirstScoreKey", 77);
        store.close();
        // Reopening shows that the fresh store is a real file, not values held in memory for the
        // session.
        ASSERT_TRUE(store.open(file));
        EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 77);
        store.close();
        fs::remove(file);
    }
}

TEST_F(KeyValueStoreTest, UnwritablePlaceRunsFromMemoryForTheSession) {
    fs::create_directories(dir / "folder" / "bop42.sqlite");
    std::ofstream(dir / "plainfile") << "x";
    // A null `reason` leaves that part of the log line unchecked.
    struct Case { const char* what; std::string file; const char* reason; };
    const Case cases[] = {
        {"a directory in its place", (dir / "folder" / "bop42.sqlite").string(), "a directory is in its place"},
        {"parent is a file", (dir / "plainfile" / "bop42.sqlite").string(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        KeyValueStore store;
        // `open` returns false here, yet the store must stay usable: the sets and gets below work
        // for as long as the object lives.
        EXPECT_FALSE(store.open(c.file));
        EXPECT_FALSE(store.isWritable());
        store.setBoolForKey("MusicControlKey", false);
        store.setIntegerForKey("FirstScoreKey", 12);
        store.setStringForKey("FirstNameKey", "amy");
        EXPECT_FALSE(store.getBoolForKey("MusicControlKey", true));
        EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 12);
        EXPECT_EQ(store.getStringForKey("FirstNameKey"), "amy");
        std::vector<std::string> logged = storeLines();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("STORE: cannot write " + c.file + " (", 0), 0u) << logged[0];
        EXPECT_NE(logged[0].find("); running without saving"), std::string::npos) << logged[0];
        if (c.reason) {
            EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
        }
    }
    // The directory standing in the file's place must be left alone, not moved aside like a
    // damaged file.
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "bop42.sqlite"));
}

TEST_F(KeyValueStoreTest, ReadOnlyDirectoryKeepsOldValuesAndRunsWithoutSaving) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(file));
        store.setIntegerForKey("FirstScoreKey", 300);
    }
    // Root writes through directory permissions: as root, the read-only part runs as nobody, who owns
    // the folder and the file as the player would.
    const bool root = ::geteuid() == 0;
    if (root) {
        for (const fs::path& p : {dir, fs::path(file)}) ASSERT_EQ(::chown(p.c_str(), bop42test::kNobody, bop42test::kNobody), 0);
    }
    // Read and execute let the owner list and enter the folder, but without write no file can be
    // created in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Returns the failures as text because it may run in a child process, where a failed gtest
    // check would not reach the parent. An empty string means that all checks passed.
    const auto readOnly = [this] {
        std::string failures;
        const auto check = [&failures](bool ok, const char* what) {
            if (!ok) failures += std::string(what) + "; ";
        };
        lines.clear();
        KeyValueStore store;
        check(!store.open(file), "the store opened for writing in a read-only folder");
        check(store.getIntegerForKey("FirstScoreKey") == 300, "the old value was not kept");
        store.setIntegerForKey("FirstScoreKey", 301);
        check(store.getIntegerForKey("FirstScoreKey") == 301, "the run did not go on with the new value");
        check(storeLines().size() == 1u, "not one STORE line");
        return failures;
    };
    EXPECT_EQ(root ? bop42test::inChildAs(bop42test::kNobody, readOnly) : readOnly(), "");
    // Write access must be back before the store can open normally again.
    fs::permissions(dir, fs::perms::owner_all);
    KeyValueStore store;
    ASSERT_TRUE(store.open(file));
    // Still 300, not 301: the value set in the read-only run lived in memory and never reached the
    // file.
    EXPECT_EQ(store.getIntegerForKey("FirstScoreKey"), 300);
}

}  // namespace
