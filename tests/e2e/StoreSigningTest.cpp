// A name signed onto a full top-three board, put through what the system can do to a save: the program
// killed at each of its disk writes, a disk that fills up, and a second copy of the game signing on the
// same folder while a third program holds the store's lock for a moment. The board on disk is always the
// old one or the new one, whole, and no copy of the game loses another's score.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "support/JsonReader.h"

namespace fs = std::filesystem;

namespace {

#ifdef BOP42_KILL_AT_WRITE_LIB
constexpr const char* kKillAtWrite = BOP42_KILL_AT_WRITE_LIB;
#else
constexpr const char* kKillAtWrite = nullptr;
#endif

using Board = std::map<std::string, std::string>;

// What a signing changes: the three places, the score to beat, and the name offered next time.
constexpr const char* kBoardKeys[] = {"FirstScoreKey", "FirstNameKey",  "SecondScoreKey", "SecondNameKey",
                                      "ThirdScoreKey", "ThirdNameKey",  "LastScoreKey",   "LastPlayerNameKey"};

// The full board a player has before the run: 2000 AAA, 1500 BBB, 1000 CCC.
const Board kOldBoard = {{"FirstScoreKey", "2000"}, {"FirstNameKey", "AAA"},  {"SecondScoreKey", "1500"},
                         {"SecondNameKey", "BBB"},  {"ThirdScoreKey", "1000"}, {"ThirdNameKey", "CCC"},
                         {"LastScoreKey", "1000"},  {"LastPlayerNameKey", ""}};

// The run of the world script scores 2169; the name dialog is up by frame 2100.
constexpr int kSignFrame = 2100;
// The world script's tutorial, frames 120 to 600, left out for a player who has seen it.
constexpr int kTutorialEnd = 900;
constexpr int kTutorialFrames = 540;

std::string describe(const Board& board) {
    std::string out;
    for (const char* key : kBoardKeys) out += std::string(key) + "=" + (board.count(key) ? board.at(key) : "?") + " ";
    return out;
}

// Sets an environment variable for the programs a test starts, and takes it away again.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

class StoreSigning : public e2e::ProgramTest {
protected:
    // The world script up to the settlement screen, a wait of `waitFrames`, then a tap into the name
    // field, `name` typed, and a tap on OK. `seenTutorial`: the tutorial's part is left out, as for a
    // player whose store says it was seen.
    std::string signScript(const std::string& name, int waitFrames = 0, bool seenTutorial = false) const {
        std::ifstream in(e2e::worldScript());
        const fs::path file = path("sign-" + name + ".txt");
        std::ofstream out(file);
        const int shift = seenTutorial ? kTutorialFrames : 0;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const int frame = std::stoi(line);
            if (frame >= kSignFrame) break;
            if (seenTutorial && frame > 60 && frame < kTutorialEnd) continue;
            out << (frame > 60 ? frame - shift : frame) << line.substr(line.find(' ')) << "\n";
        }
        const int at = kSignFrame - shift + waitFrames;
        out << at << " tap 320 475\n" << at + 10 << " text " << name << "\n" << at + 20 << " tap 385 385\n";
        return file.string();
    }
    std::string signArgs(const std::string& script, const fs::path& data, int frames) const {
        return "--headless --size 640x960 --seed 7 --frames " + std::to_string(frames) + " --input '" + script +
               "' --data-dir '" + data.string() + "'";
    }

    static void seedBoard(const fs::path& data, const Board& board = kOldBoard, bool seenTutorial = false) {
        fs::create_directories(data);
        sprig::KeyValueStore store;
        ASSERT_TRUE(store.open((data / "bop42.sqlite").string()));
        store.batch([&] {
            if (seenTutorial) store.setBoolForKey("ShowTipKey", false);
            for (const auto& [key, value] : board) {
                if (key.find("Score") != std::string::npos) store.setIntegerForKey(key.c_str(), std::stoi(value));
                else if (!value.empty()) store.setStringForKey(key.c_str(), value);
            }
        });
    }

    // The board as the game reads it; the store must open without a word.
    static Board readBoard(const fs::path& data) {
        std::vector<std::string> said;
        sprig::setLogSink([&said](const std::string& line) { said.push_back(line); });
        sprig::KeyValueStore store;
        const bool saving = store.open((data / "bop42.sqlite").string());
        Board board;
        for (const char* key : kBoardKeys) board[key] = store.getStringForKey(key, "");
        store.close();
        sprig::resetLogSink();
        EXPECT_TRUE(saving);
        EXPECT_TRUE(said.empty()) << said.front();
        return board;
    }

    static std::string shimLog(const fs::path& log) { return fs::exists(log) ? read(log) : std::string(); }
};

TEST_F(StoreSigning, AKillAtAnyDiskWriteLeavesTheOldBoardOrTheNewWhole) {
    ASSERT_TRUE(kKillAtWrite) << "the build defined no write-counting library";
    const std::string script = signScript("ALICE");
    const fs::path data = fs::weakly_canonical(path("data"));
    const fs::path log = path("writes.txt");
    ScopedEnv preload("LD_PRELOAD", kKillAtWrite);
    ScopedEnv watched("BOP42_WRITES_IN", data.string());
    ScopedEnv logged("BOP42_WRITES_LOG", log.string());
    // A sanitized program checks that its runtime comes first; the counting library goes before it.
    ScopedEnv asan("ASAN_OPTIONS", std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                                       ":verify_asan_link_order=0");

    // The run whole: how many writes it makes, and the board it leaves.
    seedBoard(data);
    ASSERT_EQ(readBoard(data), kOldBoard);
    e2e::Outcome o = run(signArgs(script, data, kSignFrame + 60));
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(shimLog(log));
    int writes = 0;
    for (std::string line; std::getline(lines, line);) ++writes;
    ASSERT_GT(writes, 0) << "the counting library saw no writes";
    const Board newBoard = readBoard(data);
    const Board signedBoard = {{"FirstScoreKey", "2169"}, {"FirstNameKey", "ALICE"}, {"SecondScoreKey", "2000"},
                               {"SecondNameKey", "AAA"},  {"ThirdScoreKey", "1500"}, {"ThirdNameKey", "BBB"},
                               {"LastScoreKey", "1500"},  {"LastPlayerNameKey", "ALICE"}};
    ASSERT_EQ(newBoard, signedBoard) << describe(newBoard);

    int leftOld = 0, leftNew = 0;
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n) + " of " + std::to_string(writes));
        fs::remove_all(data);
        fs::remove(log);
        seedBoard(data);
        ScopedEnv killAt("BOP42_KILL_AT_WRITE", std::to_string(n));
        o = run(signArgs(script, data, kSignFrame + 60));
        ASSERT_NE(shimLog(log).find("killed " + std::to_string(n) + "\n"), std::string::npos)
            << "the run was not killed: " << o.err;
        ASSERT_NE(o.status, 0);
        const Board board = readBoard(data);
        if (board == kOldBoard) ++leftOld;
        else if (board == newBoard) ++leftNew;
        else ADD_FAILURE() << "a torn board: " << describe(board);
        if (HasFailure()) return;
    }
    // The sweep reaches both sides of the signing's commit.
    EXPECT_GT(leftOld, 0);
    EXPECT_GT(leftNew, 0);
}

TEST_F(StoreSigning, AFullDiskLeavesTheOldBoardOnDiskAndTheNewInPlay) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path data = path("small");
    fs::create_directories(data);
    if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    }
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{data.string()};
    const std::string script = signScript("ALICE");
    const fs::path dump = path("dump.json");

    int keptInMemory = 0, saved = 0;
    // From no page free to enough for the whole signing, one 4 KiB page at a time.
    for (int freePages = 0; freePages <= 16; ++freePages) {
        SCOPED_TRACE(std::to_string(freePages) + " pages free");
        for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path());
        seedBoard(data);
        struct statvfs fsInfo {};
        ASSERT_EQ(::statvfs(data.c_str(), &fsInfo), 0);
        const long long available = static_cast<long long>(fsInfo.f_bavail) * static_cast<long long>(fsInfo.f_bsize);
        const long long filler = available - freePages * 4096LL;
        if (filler < 0) break;
        std::ofstream(data / "filler", std::ios::binary) << std::string(static_cast<std::size_t>(filler), 'x');
        ASSERT_EQ(static_cast<long long>(fs::file_size(data / "filler")), filler);

        const e2e::Outcome o = run(signArgs(script, data, kSignFrame + 60) + " --dump '" + dump.string() + "'");
        ASSERT_EQ(o.status, 0) << o.err;
        fs::remove(data / "filler");  // the board is read the way a player's next start reads it
        const Board board = readBoard(data);
        const auto said = o.linesStartingWith("STORE: ");
        const std::string first = bop42test::JsonReader::parse(read(dump)).at("store").at("FirstNameKey").string;
        EXPECT_EQ(first, "ALICE") << "the signed name is not on the board in play";
        if (said.empty()) {
            ++saved;
            EXPECT_EQ(board.at("FirstNameKey"), "ALICE") << describe(board);
            EXPECT_EQ(board.at("ThirdNameKey"), "BBB") << describe(board);
        } else {
            ++keptInMemory;
            EXPECT_EQ(said.size(), 1u) << o.err;
            EXPECT_NE(said[0].find("); running without saving"), std::string::npos) << said[0];
            EXPECT_EQ(board, kOldBoard) << describe(board);
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(keptInMemory, 0);
    EXPECT_GT(saved, 0);
}

// Starts the program in the background, in a process group of its own, with its stderr in `errFile`.
pid_t startProgram(const fs::path& dir, const std::string& args, const fs::path& errFile) {
    const std::string command = "cd '" + dir.string() + "' && exec timeout -s KILL 60 '" + e2e::kProgram + "' " + args +
                                " >/dev/null 2>'" + errFile.string() + "' </dev/null";
    const pid_t pid = ::fork();
    if (pid > 0) ::setpgid(pid, pid);
    if (pid == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int waitForExit(pid_t pid) {
    int raw = 0;
    if (::waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

TEST_F(StoreSigning, TwoGamesSigningOnOneFolderWhileTheLockIsHeldKeepBothScores) {
    const fs::path data = path("shared");
    // Both have seen the tutorial (one game's tutorial must not change the other's start), and both
    // runs make the board: its lowest score is 100.
    const Board low = {{"FirstScoreKey", "300"}, {"FirstNameKey", "AAA"},  {"SecondScoreKey", "200"},
                       {"SecondNameKey", "BBB"}, {"ThirdScoreKey", "100"}, {"ThirdNameKey", "CCC"},
                       {"LastScoreKey", "100"}};
    seedBoard(data, low, true);
    // Both players wait on the settlement screen before they sign.
    const int wait = 100000;
    const std::string scripts[2] = {signScript("ALICE", wait, true), signScript("BOB", wait, true)};
    const fs::path errs[2] = {path("alice.txt"), path("bob.txt")};
    pid_t games[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        games[i] = startProgram(dir_, signArgs(scripts[i], data, kSignFrame + wait + 60), errs[i]);
        ASSERT_GT(games[i], 0);
    }
    auto said = [&](int i, const std::string& text) { return read(errs[i]).find(text) != std::string::npos; };
    auto waitUntil = [&](const std::string& text, bool stopEach) {
        bool stopped[2] = {false, false};
        for (int tries = 0; tries < 20000 && !(stopped[0] && stopped[1]); ++tries) {
            for (int i = 0; i < 2; ++i) {
                if (stopped[i] || !said(i, text)) continue;
                if (stopEach) ::kill(-games[i], SIGSTOP);
                stopped[i] = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return stopped[0] && stopped[1];
    };

    // Each game is held still once it is under way (its store open), until another program has taken
    // the write lock ...
    const bool started = waitUntil("GameObjectsLayer::init()", true);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data / "bop42.sqlite").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(holder);
    EXPECT_EQ((read(errs[0]) + read(errs[1])).find("DidEnd"), std::string::npos) << "a game signed before the lock was taken";
    for (pid_t game : games) ::kill(-game, SIGCONT);
    const bool signing = started && waitUntil("DidEnd", false);
    // ... and keeps it a moment after both have signed and wait for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);

    for (int i = 0; i < 2; ++i) {
        const int status = waitForExit(games[i]);
        const std::string err = read(errs[i]);
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(err.find("STORE: "), std::string::npos) << err;
    }
    ASSERT_TRUE(signing) << "the games did not reach their name dialogs:\n" << read(errs[0]) << "\n" << read(errs[1]);

    const Board board = readBoard(data);
    // Both runs' equal scores, in the order the games got the lock, above AAA's 300; BBB and CCC drop off.
    const std::string a = board.at("FirstNameKey"), b = board.at("SecondNameKey");
    EXPECT_TRUE((a == "ALICE" && b == "BOB") || (a == "BOB" && b == "ALICE")) << describe(board);
    EXPECT_GT(std::stoi(board.at("FirstScoreKey")), 300) << describe(board);
    EXPECT_EQ(board.at("SecondScoreKey"), board.at("FirstScoreKey")) << describe(board);
    EXPECT_EQ(board.at("ThirdScoreKey"), "300") << describe(board);
    EXPECT_EQ(board.at("ThirdNameKey"), "AAA") << describe(board);
    EXPECT_EQ(board.at("LastScoreKey"), "300") << describe(board);
    EXPECT_EQ(board.at("LastPlayerNameKey"), b) << describe(board);
}

}  // namespace

namespace {

// Another program holds the store's lock from before the game starts until the player has signed: the
// game starts at once on what was committed (the tutorial seen, the board as the other program left it),
// and the signing reaches the disk once the lock is let go, ranked against that board.
TEST_F(StoreSigning, AStoreLockedAtStartIsReadAsCommittedAndTheSigningWrittenWhenFree) {
    const fs::path data = path("held");
    seedBoard(data);
    // The other program's commits stay in its write-ahead log while it keeps the file open.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data / "bop42.sqlite").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "INSERT OR REPLACE INTO entries VALUES('ShowTipKey', 1, 0);"
                           "UPDATE entries SET value = 'ZED' WHERE key = 'FirstNameKey';"
                           "BEGIN IMMEDIATE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder);
    const fs::path err = path("err.txt");
    const pid_t game = startProgram(dir_, signArgs(signScript("ALICE", 0, true), data, kSignFrame + 60), err);
    ASSERT_GT(game, 0);
    bool signedName = false;
    for (int tries = 0; tries < 20000 && !signedName; ++tries) {
        signedName = read(err).find("DidEnd") != std::string::npos;
        if (!signedName) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    const int status = waitForExit(game);
    const std::string said = read(err);
    ASSERT_TRUE(signedName) << "the game did not reach its name dialog (was the tutorial shown?):\n" << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("STORE: "), std::string::npos) << said;

    const Board board = readBoard(data);
    EXPECT_EQ(board.at("LastPlayerNameKey"), "ALICE") << describe(board);
    std::string names;
    for (const char* key : {"FirstNameKey", "SecondNameKey", "ThirdNameKey"}) names += board.at(key) + " ";
    EXPECT_NE(names.find("ALICE"), std::string::npos) << describe(board);
    EXPECT_NE(names.find("ZED"), std::string::npos) << "the board the other program committed was not read: "
                                                    << describe(board);
    EXPECT_EQ(names.find("AAA"), std::string::npos) << describe(board);
}

}  // namespace
