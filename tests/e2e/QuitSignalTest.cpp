// A window run ended by the system while the settlement screen is up: the terminal closed (SIGHUP), a
// stop request (SIGTERM), Ctrl-C (SIGINT). Each ends the game the way closing the window does: the run's
// qualifying score is entered and the program exits 0. SDL's dummy video and audio drivers give a real
// window run on a machine with no display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

struct QuitSignal {
    const char* name;
    int signal;
};

const QuitSignal kSignals[] = {{"HangUp", SIGHUP}, {"Terminate", SIGTERM}, {"Interrupt", SIGINT}};

void PrintTo(const QuitSignal& s, std::ostream* os) { *os << s.name; }

class QuitSignalRun : public e2e::ProgramTest, public ::testing::WithParamInterface<QuitSignal> {};

TEST_P(QuitSignalRun, EntersTheSettlementScoreAndExitsCleanly) {
    const QuitSignal& q = GetParam();
    // A player who has seen the tutorial starts a game and steers hard right: the hero leaves its boards
    // and falls by frame 400; the settlement screen is up from then on.
    const fs::path data = path("data");
    {
        sprig::KeyValueStore store;
        ASSERT_TRUE(store.open((data / "bop42.sqlite").string()));
        store.setBoolForKey("ShowTipKey", false);
    }
    std::ofstream(path("fall.txt")) << tapWhereTheDumpPuts(e2e::startSign(), 60, "--size 360x640") << "100 tilt 1\n";
    const fs::path err = path("stderr.txt");
    const std::string marker = "SCREENSHOT: 480 -> ";

    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 2);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (::chdir(dir_.c_str()) != 0) ::_exit(126);
        std::vector<std::string> args = {e2e::kProgram,   "--size", "360x640",   "--seed", "7", "--input",
                                         "fall.txt",      "--data-dir", "data", "--screenshot",
                                         "480:shot.png"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(e2e::kProgram, argv.data());
        ::_exit(127);
    }

    // The window run keeps real time: frame 480 comes after 8 s.
    bool shown = false;
    for (int i = 0; i < 6000 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shown = read(err).find(marker) != std::string::npos;
        int raw = 0;
        if (::waitpid(game, &raw, WNOHANG) == game) FAIL() << "the game ended by itself:\n" << read(err);
    }
    ::kill(game, shown ? q.signal : SIGKILL);
    int raw = 0;
    bool ended = false;
    for (int i = 0; i < 3000 && !ended; ++i) {
        ended = ::waitpid(game, &raw, WNOHANG) == game;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(game, SIGKILL);
        ::waitpid(game, &raw, 0);
    }
    const std::string said = read(err);
    ASSERT_TRUE(shown) << "the settlement screen never came:\n" << said;
    ASSERT_TRUE(ended) << "the game did not end on the signal:\n" << said;
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw) << "\n" << said;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << said;

    sprig::KeyValueStore store;
    ASSERT_TRUE(store.open((data / "bop42.sqlite").string()));
    EXPECT_GT(store.getIntegerForKey("FirstScoreKey", 0), 0) << "the run's score was not entered\n" << said;
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalRun, ::testing::ValuesIn(kSignals),
                         [](const ::testing::TestParamInfo<QuitSignal>& info) { return std::string(info.param.name); });

}  // namespace
