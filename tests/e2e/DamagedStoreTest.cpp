// The program started on a damaged store: a torn file, random bytes, a directory or a pipe where the file
// (or its journal) should be, a data directory it may not write, with a sound or a damaged file in it. Each time the title shows, one "STORE: " line says what was
// done (moved aside, or running without saving), and a whole game is played to its end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "ProgramRun.h"
#include "engine/storage/KeyValueStore.h"
#include "support/JsonReader.h"

namespace fs = std::filesystem;

namespace {

enum class Outcome { MovedAside, WithoutSaving };

struct StoreCase {
    const char* name;
    // Damages the store in `data`; `good` is a store file a game has already written.
    std::function<void(const fs::path& data, const fs::path& good)> damage;
    Outcome outcome;
    bool readOnlyDirectory;
    const char* reason = "";  // what the line must say of the file
};

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

const StoreCase kStoreCases[] = {
    {"Truncated",
     [](const fs::path& data, const fs::path& good) {
         fs::copy_file(good, data / "bop42.sqlite");
         fs::resize_file(data / "bop42.sqlite", fs::file_size(good) / 2 + 100);
     },
     Outcome::MovedAside, false},
    {"RandomBytes",
     [](const fs::path& data, const fs::path&) {
         e2e::ProgramTest::write(data / "bop42.sqlite", randomBytes(16384, 7));
     },
     Outcome::MovedAside, false},
    {"HeaderThenRandomBytes",
     [](const fs::path& data, const fs::path& good) {
         std::string bytes = e2e::ProgramTest::read(good).substr(0, 100) + randomBytes(8192, 11);
         e2e::ProgramTest::write(data / "bop42.sqlite", bytes);
     },
     Outcome::MovedAside, false},
    {"DirectoryInItsPlace",
     [](const fs::path& data, const fs::path&) { fs::create_directories(data / "bop42.sqlite" / "inside"); },
     Outcome::WithoutSaving, false, "(a directory is in its place)"},
    // Opening a pipe for reading waits for a writer that never comes.
    {"PipeInItsPlace",
     [](const fs::path& data, const fs::path&) { ASSERT_EQ(::mkfifo((data / "bop42.sqlite").c_str(), 0644), 0); },
     Outcome::WithoutSaving, false, "(it is not a regular file)"},
    // The same beside a good store, where SQLite would look for a journal left by a crash.
    {"PipeAtTheJournal",
     [](const fs::path& data, const fs::path& good) {
         fs::copy_file(good, data / "bop42.sqlite");
         ASSERT_EQ(::mkfifo((data / "bop42.sqlite-journal").c_str(), 0644), 0);
     },
     Outcome::WithoutSaving, false, "bop42.sqlite-journal is not a regular file)"},
    {"ReadOnlyDataDirectory",
     [](const fs::path& data, const fs::path& good) { fs::copy_file(good, data / "bop42.sqlite"); },
     Outcome::WithoutSaving, true},
    {"TruncatedInReadOnlyDataDirectory",
     [](const fs::path& data, const fs::path& good) {
         fs::copy_file(good, data / "bop42.sqlite");
         fs::resize_file(data / "bop42.sqlite", fs::file_size(good) / 2 + 100);
     },
     Outcome::WithoutSaving, true, "damaged"},
    {"RandomBytesInReadOnlyDataDirectory",
     [](const fs::path& data, const fs::path&) {
         e2e::ProgramTest::write(data / "bop42.sqlite", randomBytes(16384, 7));
     },
     Outcome::WithoutSaving, true, "damaged"},
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class DamagedStore : public e2e::ProgramTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(DamagedStore, TheGameStartsSaysWhatItDidInOneLineAndPlays) {
    const StoreCase& c = GetParam();
    ASSERT_TRUE(fs::exists(e2e::worldScript())) << e2e::worldScript();
    const std::string play = std::string(e2e::kWorldRun) + " --input '" + e2e::worldScript() + "'";

    // A store as a game leaves it: the tutorial seen, a score on the board.
    e2e::Outcome first = run(play + " --data-dir before");
    ASSERT_EQ(first.status, 0) << first.err;
    const fs::path good = path("before") / "bop42.sqlite";
    ASSERT_TRUE(fs::is_regular_file(good));

    const fs::path data = path("data");
    const fs::path out = path("out");
    fs::create_directories(data);
    fs::create_directories(out);
    c.damage(data, good);
    const std::string store = (data / "bop42.sqlite").string();
    const std::string storeBefore = fs::is_regular_file(store) ? read(store) : "";
    const fs::file_type typeBefore = fs::symlink_status(store).type();

    int user = -1;
    if (c.readOnlyDirectory) {
        // Directory permissions do not hold root back: then the run is made by nobody, who may write
        // the file and the output folder but not the data directory.
        if (::geteuid() == 0) {
            if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "needs setpriv to drop root";
            // A checkout in a private home (/root is 0700) is out of nobody's reach.
            const char* assets = std::getenv("BOP42_RESOURCES");
            const std::string reach = e2e::runAs(e2e::kNobody) + "test -x '" + e2e::kProgram + "' -a -x '" +
                                      (assets ? assets : ".") + "'";
            if (std::system(reach.c_str()) != 0)
                GTEST_SKIP() << "nobody cannot run " << e2e::kProgram << " or read its assets";
            user = static_cast<int>(e2e::kNobody);
            ASSERT_EQ(::chown(store.c_str(), e2e::kNobody, e2e::kNobody), 0);
            ASSERT_EQ(::chown(out.c_str(), e2e::kNobody, e2e::kNobody), 0);
        }
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }

    const e2e::Outcome o = run(play + " --data-dir '" + data.string() + "' --dump '" + (out / "d.json").string() + "'", user);
    ASSERT_FALSE(o.timedOut);
    ASSERT_EQ(o.signal, 0) << o.err;
    ASSERT_EQ(o.status, 0) << o.err;

    const auto said = o.linesStartingWith("STORE: ");
    ASSERT_EQ(said.size(), 1u) << o.err;
    if (c.outcome == Outcome::MovedAside) {
        EXPECT_EQ(said[0].rfind("STORE: " + store + " was damaged; moved aside to " + store + ".damaged-", 0), 0u)
            << said[0];
        EXPECT_NE(said[0].find("; starting a fresh store"), std::string::npos) << said[0];
    } else {
        EXPECT_EQ(said[0].rfind("STORE: cannot write " + store + " (", 0), 0u) << said[0];
        EXPECT_NE(said[0].find("); running without saving"), std::string::npos) << said[0];
    }
    EXPECT_NE(said[0].find(c.reason), std::string::npos) << said[0];
    EXPECT_TRUE(o.mentions("language:en")) << "the title was not shown\n" << o.err;

    // It played: the game's scene at the end, and its score on the board.
    const bop42test::JsonValue dump = bop42test::JsonReader::parse(read(out / "d.json"));
    EXPECT_EQ(dump.at("scene").string, "GameMainLayer");
    const bop42test::JsonValue* score = dump.at("store").find("FirstScoreKey");
    ASSERT_NE(score, nullptr) << "no score on the board";
    EXPECT_GT(std::stoi(score->string), 0);

    if (c.outcome == Outcome::MovedAside) {
        // The damaged bytes are kept beside a fresh store, which saved the run.
        int aside = 0;
        for (const auto& e : fs::directory_iterator(data)) {
            if (e.path().filename().string().rfind("bop42.sqlite.damaged-", 0) == 0) aside += read(e.path()) == storeBefore;
        }
        EXPECT_EQ(aside, 1);
        sprig::KeyValueStore fresh;
        ASSERT_TRUE(fresh.open(store));
        EXPECT_GT(fresh.getIntegerForKey("FirstScoreKey"), 0);
        EXPECT_FALSE(fresh.getBoolForKey("ShowTipKey", true));
    } else if (c.readOnlyDirectory) {
        EXPECT_EQ(read(store), storeBefore) << "a store that could not be written was changed";
    } else {
        EXPECT_EQ(fs::symlink_status(store).type(), typeBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedStore, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

}  // namespace
