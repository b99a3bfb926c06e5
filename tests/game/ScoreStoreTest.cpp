// The top-three board as the store keeps it.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "SettleTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using screens::Board;
using screens::StoredPlace;

// Saves results through the game record and reads the top-three board back, from the running store
// and again after reopening it. The table tests write an old board, save one or more scores and
// compare the rows, with LastScoreKey holding the third place's score once the board is full.
// Other tests make writing fail, through an impossible path or a full disk, and expect the board
// in memory to be right all the same. The last group follows the recording kept with each place as
// scores push it down or off.
struct StoreCase {
    const char* what;
    std::vector<StoredPlace> before;
    int lastBefore;  // -1: "LastScoreKey" absent
    int score;
    std::string name;
    Board after;
    int lastAfter;  // -1: "LastScoreKey" still absent
};

class ScoreStoreTest : public ::testing::TestWithParam<StoreCase> {
protected:
    // gtest builds a new fixture for each row, so a row never sees the board of the one before.
    screens::TempStore store_;
};

TEST_P(ScoreStoreTest, EntersTheResultInRank) {
    const StoreCase& c = GetParam();
    auto& store = store_.store();
    static constexpr const char* kScoreKeys[3] = {"FirstScoreKey", "SecondScoreKey", "ThirdScoreKey"};
    static constexpr const char* kNameKeys[3] = {"FirstNameKey", "SecondNameKey", "ThirdNameKey"};
    // Just the given rows are written; the keys of the remaining places stay absent, as in a store
    // that was never filled.
    for (std::size_t i = 0; i < c.before.size(); ++i) {
        store.setIntegerForKey(kScoreKeys[i], c.before[i].score);
        store.setStringForKey(kNameKeys[i], c.before[i].name);
    }
    // A negative value means the key must not exist at all, which is different from a stored zero.
    if (c.lastBefore >= 0) store.setIntegerForKey("LastScoreKey", c.lastBefore);

    Singleton<GameGlobal>::instance()->saveScore(c.score, c.name);

    EXPECT_EQ(screens::readBoard(), c.after);
    // The default of -1 makes a missing key read as the table's mark for absent.
    EXPECT_EQ(store.getIntegerForKey("LastScoreKey", -1), c.lastAfter);
    // The board is on disk: the next start reads the same.
    store_.reopen();
    EXPECT_EQ(screens::readBoard(), c.after);
}

// The last number is the score in third place after the save. When 500 joins 300, 200 and 100, the
// 100 drops out and 200 becomes last; with fewer than three rows the key stays absent. A tie ranks
// below the stored score, so 100 against a third place of 100 changes nothing.
const StoreCase kStoreCases[] = {
    {"EmptyBoard", {}, -1, 120, "P1", {{120, "P1"}}, -1},
    {"SecondEntry", {{300, "A"}}, -1, 400, "B", {{400, "B"}, {300, "A"}}, -1},
    {"FillsTheBoard", {{300, "A"}, {200, "B"}}, -1, 100, "C", {{300, "A"}, {200, "B"}, {100, "C"}}, 100},
    {"EqualScoreRanksBelowTheStoredOne", {{300, "A"}, {200, "B"}, {100, "C"}}, 100, 200, "D",
     {{300, "A"}, {200, "B"}, {200, "D"}}, 200},
    {"EqualToThirdPlaceStaysOut", {{300, "A"}, {200, "B"}, {100, "C"}}, 100, 100, "E",
     {{300, "A"}, {200, "B"}, {100, "C"}}, 100},
    {"NewBestPushesThirdOut", {{300, "A"}, {200, "B"}, {100, "C"}}, 100, 500, "F",
     {{500, "F"}, {300, "A"}, {200, "B"}}, 200},
    {"EmptyName", {}, -1, 50, "", {{50, ""}}, -1},
    {"StoredZeroIsAnEmptyPlace", {{500, "A"}, {0, "ghost"}}, -1, 300, "N", {{500, "A"}, {300, "N"}}, -1},
    {"ChineseNameOfEightCharacters", {}, -1, 80, "蹦蹦四十二号玩家", {{80, "蹦蹦四十二号玩家"}}, -1},
    {"LongNameCutToEightCharacters", {}, -1, 80, "蹦蹦四十二号玩家甲乙", {{80, "蹦蹦四十二号玩家"}}, -1},
    {"InvalidBytesReplaced", {}, -1, 80, "ab\xff", {{80, "ab\xEF\xBF\xBD"}}, -1},
};

// The text in what becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Board, ScoreStoreTest, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.what); });

// Empty places may lie before and after a real one; the reader passes over them and closes the
// gap.
TEST(ScoreStoreRead, SkipsPlacesWhoseScoreIsZeroEvenWithAName) {
    screens::TempStore temp;
    screens::writeBoard({{0, "ghost"}, {250, "B"}, {0, "other"}});
    EXPECT_EQ(screens::readBoard(), (Board{{250, "B"}}));
}

TEST(ScoreStoreRead, EmptyStoreHasNoEntries) {
    screens::TempStore temp;
    EXPECT_TRUE(screens::readBoard().empty());
}

TEST(ScoreStoreUnwritable, TheLogSaysSoAndTheBoardLastsTheRun) {
    // Capturing starts before the store is opened, so a message from the opening or from the save
    // is caught.
    bop42test::LogCapture log;
    auto& store = sprig::KeyValueStore::getInstance();
    // The store is shared by the whole test program, so its file is remembered here and set again
    // at the end.
    const std::string previous = store.file();
    // A place where no file can ever be created, even with every permission.
    store.open("/proc/bop42-no-such-dir/store.sqlite");
    Singleton<GameGlobal>::instance()->saveScore(120, "P1");
    EXPECT_TRUE(log.contains("STORE: cannot write /proc/bop42-no-such-dir/store.sqlite"));
    // Nothing could reach the disk, so this row can only come from memory.
    EXPECT_EQ(screens::readBoard(), (Board{{120, "P1"}}));
    store.close();
    sprig::KeyValueStore::setInstanceFile(previous);
}

// A disk that fills up under a signing: the save fails on disk and is made again on the values kept in
// memory, so the board in play must hold the new name whichever write it was that failed.
TEST(ScoreStoreFullDisk, TheSignedNameIsOnTheBoardInPlayAtEveryFreeSpace) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/bop42-full-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) {
        // The guard below doesn't exist yet, so the empty directory is removed by hand.
        std::filesystem::remove(dir);
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    }
    // Cleans up on every way out, including a failed ASSERT, which returns at once. The detaching
    // unmount succeeds even if the store still has its file open, and the mount point can be
    // removed only after it.
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() {
            ::umount2(at.c_str(), MNT_DETACH);
            std::filesystem::remove(at);
        }
    } unmount{dir};
    auto& store = sprig::KeyValueStore::getInstance();
    const std::string previous = store.file();
    const std::string file = (dir / "bop42.sqlite").string();
    int keptInMemory = 0;
    // Going from no free page up to sixteen moves the point of failure through the writes that
    // make up one save.
    for (int freePages = 0; freePages <= 16; ++freePages) {
        SCOPED_TRACE(std::to_string(freePages) + " pages free");
        // The filler and the database of the last round must go, or the old board could not be
        // written afresh.
        for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
        ASSERT_TRUE(store.open(file));
        // Written while there is still room; the filler comes afterwards.
        screens::writeBoard({{300, "AAA"}, {200, "BBB"}, {100, "CCC"}});
        struct statvfs info {};
        ASSERT_EQ(::statvfs(dir.c_str(), &info), 0);
        // Takes up all but the wanted pages: with 40 pages of 4096 bytes available and 3 to stay
        // free, the filler is 37 pages, 151552 bytes.
        const long long filler = static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_bsize) -
                                 freePages * 4096LL;
        // Fewer pages are left than this round wants, and later rounds would want still more.
        if (filler < 0) break;
        // The temporary stream closes at the end of the statement, so the space is taken before
        // the save begins.
        std::ofstream(dir / "filler", std::ios::binary) << std::string(static_cast<std::size_t>(filler), 'x');

        // A new capture for each round, so that the count below concerns this save alone.
        bop42test::LogCapture log;
        Singleton<GameGlobal>::instance()->saveScore(500, "ALICE", "climb of ALICE");
        EXPECT_EQ(screens::readBoard(), (Board{{500, "ALICE"}, {300, "AAA"}, {200, "BBB"}}));
        EXPECT_EQ(Singleton<GameGlobal>::instance()->getBoardClimbs(),
                  (std::vector<std::string>{"climb of ALICE", "", ""}));
        if (log.contains("STORE: cannot write")) ++keptInMemory;
        store.close();
        // One broken round is enough to report; the rest would repeat it.
        if (HasFailure()) break;
    }
    // The shared store leaves the small file system before the guard unmounts it.
    sprig::KeyValueStore::setInstanceFile(previous);
    // Without this the test could pass although no write had ever failed.
    EXPECT_GT(keptInMemory, 0) << "no free space made the save fail";
}

// Each place's recording moves with its score and leaves with it; the board's own keys are as before.
struct ClimbCase {
    // Also used as the test's name, so it has to be a single word.
    const char* what;
    std::vector<std::pair<int, std::string>> saved;  // scores saved in turn, each with a recording or ""
    std::vector<std::string> climbs;                  // the recordings of the board's rows afterwards
};

// One entry is expected per row of the board, with "" for a row that has no recording. Saving 100,
// 200, 300 and 400 in turn pushes 100 off, and its recording goes with it.
const ClimbCase kClimbCases[] = {
    {"KeptWithItsPlace", {{120, "c120"}}, {"c120"}},
    {"MovesDownWhenBeaten", {{120, "c120"}, {300, "c300"}}, {"c300", "c120"}},
    {"DroppedWhenItFallsOff", {{100, "c100"}, {200, "c200"}, {300, "c300"}, {400, "c400"}},
     {"c400", "c300", "c200"}},
    {"AScoreThatStaysOutKeepsNoRecording", {{300, "a"}, {200, "b"}, {100, "c"}, {50, "d"}}, {"a", "b", "c"}},
    {"ARowWithoutOneStaysWithout", {{300, ""}, {400, "c400"}}, {"c400", ""}},
    {"ALaterEqualScoreRanksBelowWithItsOwn", {{200, "first"}, {200, "second"}}, {"first", "second"}},
};

class ScoreClimbTest : public ::testing::TestWithParam<ClimbCase> {
protected:
    screens::TempStore store_;
};

TEST_P(ScoreClimbTest, TheRecordingMovesWithItsPlace) {
    const ClimbCase& c = GetParam();
    // The scores go in one after another from an empty store, so the later ones really shift the
    // earlier ones.
    for (const auto& [score, climb] : c.saved) Singleton<GameGlobal>::instance()->saveScore(score, "P", climb);
    EXPECT_EQ(Singleton<GameGlobal>::instance()->getBoardClimbs(), c.climbs);
    store_.reopen();
    // Read again from the file, to show that the shifted recordings were stored too.
    EXPECT_EQ(Singleton<GameGlobal>::instance()->getBoardClimbs(), c.climbs);
}

INSTANTIATE_TEST_SUITE_P(Board, ScoreClimbTest, ::testing::ValuesIn(kClimbCases),
                         [](const ::testing::TestParamInfo<ClimbCase>& info) { return std::string(info.param.what); });

// A store from before recordings were kept: its rows read as rows without one, and a new climb shifts
// them down as scores only.
TEST(ScoreClimbOlderStore, RowsWithoutRecordingsCannotBeWatched) {
    screens::TempStore temp;
    // Fills in scores and names without recordings.
    screens::writeBoard({{300, "A"}, {200, "B"}, {100, "C"}});
    EXPECT_EQ(Singleton<GameGlobal>::instance()->getBoardClimbs(), (std::vector<std::string>{"", "", ""}));
    Singleton<GameGlobal>::instance()->saveScore(250, "N", "cN");
    EXPECT_EQ(screens::readBoard(), (Board{{300, "A"}, {250, "N"}, {200, "B"}}));
    // 250 takes second place; B moves to third and still has none, rather than inheriting the new
    // one.
    EXPECT_EQ(Singleton<GameGlobal>::instance()->getBoardClimbs(), (std::vector<std::string>{"", "cN", ""}));
    EXPECT_EQ(sprig::KeyValueStore::getInstance().getIntegerForKey("LastScoreKey", -1), 200);
}

// Equal scores must compare as false, as sorting functions require of an ordering; the names don't
// break the tie.
TEST(ScoreStoreOrder, CompareScoreIsStrictlyGreater) {
    EXPECT_TRUE(compareScore({2, "a"}, {1, "b"}));
    EXPECT_FALSE(compareScore({1, "a"}, {1, "b"}));
    EXPECT_FALSE(compareScore({-1, "a"}, {0, "b"}));
}

}  // namespace
