// Judging climbs: how fast the game's own code replays a recorded climb headless, in the process
// (warm), in a child forked from a warm process as bop42-server does it (one and several at once), and
// from a cold start of the program. The climb is the long recorded run's (tests/e2e/scripts/long_run.txt
// from the tutorial's end to the settlement screen, about a minute of play), cut out of the run as the
// game records a climb; each replay must reach the run's own score.
//
// Counters: frames/s of game time replayed, and climbs3min/s = how many 3-minute climbs (10,800 frames)
// that rate judges per second.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "App/GameVersion.h"
#include "BuildSettings.h"
#include "Game/Climb/ClimbRecording.h"
#include "Game/Climb/ClimbReplay.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "engine/app/Director.h"
#include "engine/platform/null/NullPlatform.h"
#include "engine/runner/InputScript.h"
#include "engine/runner/Runner.h"

namespace {

namespace fs = std::filesystem;

std::string resources() {
    const char* env = std::getenv("BOP42_RESOURCES");
    return env && *env ? env : BOP42_SOURCE_RESOURCES;
}

struct Climb {
    std::string text;
    int score = -1;
    std::uint64_t frames = 0;
    std::string error;
};

// Plays the long run from the title as the program does and cuts its climb out: the game scene's setup
// when it is built, the tilt then in force at climb frame 0, every later event at its frame from there.
const Climb& longClimb() {
    static const Climb climb = [] {
        Climb c;
        const fs::path script = fs::path(BOP42_SOURCE_DIR) / "tests/e2e/scripts/long_run.txt";
        std::vector<sprig::ScriptedEvent> events;
        if (!sprig::loadInputScript(script.string(), events, c.error)) return c;
        sprig::NullPlatform platform(640, 960);
        AppDelegate app;
        sprig::RunOptions options;
        options.headless = true;
        options.seed = 3;
        options.inputFile = script.string();
        options.assets = resources();
        options.dataDir = (fs::temp_directory_path() / ("bop42-climb-bench-" + std::to_string(::getpid()))).string() + "/";
        sprig::RunSession session(app, platform, options);
        if (session.start() != sprig::kExitOk) {
            c.error = "the long run did not start";
            return c;
        }
        GameGlobal* global = Singleton<GameGlobal>::instance();
        std::uint64_t built = 0;
        ClimbSetup setup;
        while (!session.finished() && session.frames() < 6000) {
            session.advance(1, false);
            if (!built && global->mainLayer) {
                built = session.frames() - 1;
                setup = global->mainLayer->getClimbSetup();
            }
            if (built && global->objectsLayer && global->objectsLayer->getIsSettled()) {
                c.score = TotalScore;
                c.frames = session.frames() - built;
                break;
            }
        }
        session.finish(sprig::kExitOk);
        fs::remove_all(options.dataDir);
        if (c.score < 0) {
            c.error = "the long run did not reach its settlement screen";
            return c;
        }
        c.text = climbHeaderText(setup);
        float tilt = 0;
        for (const auto& e : events) {
            if (e.frame <= built && e.event.type == sprig::InputType::Tilt) tilt = e.event.ax;
        }
        sprig::InputEvent carried{sprig::InputType::Tilt};
        carried.ax = tilt;
        c.text += sprig::formatInputLine(0, carried) + "\n";
        for (const auto& e : events) {
            if (e.frame > built) c.text += sprig::formatInputLine(e.frame - built, e.event) + "\n";
        }
        return c;
    }();
    return climb;
}

void report(benchmark::State& state, std::uint64_t framesPerIteration) {
    const double frames = static_cast<double>(framesPerIteration) * static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["climbs3min/s"] = benchmark::Counter(frames / 10800.0, benchmark::Counter::kIsRate);
}

void BM_ClimbReplayWarm(benchmark::State& state) {
    const Climb& climb = longClimb();
    if (climb.score < 0) return state.SkipWithError(climb.error.c_str());
    ClimbReplayer replayer(resources());
    if (!replayer.ok()) return state.SkipWithError(replayer.error().c_str());
    for (auto _ : state) {
        const ClimbVerdict v = replayer.replay(gameVersion(), std::stoll(climb.text.substr(7)), climb.text);
        if (!v.scored || v.score != climb.score) return state.SkipWithError(("a replay went astray: " + v.reason).c_str());
    }
    report(state, climb.frames);
}
BENCHMARK(BM_ClimbReplayWarm)->Unit(benchmark::kMillisecond);

// `children` replays at once, each in a child forked from this warm process (the server's way).
void BM_ClimbReplayForked(benchmark::State& state) {
    const Climb& climb = longClimb();
    if (climb.score < 0) return state.SkipWithError(climb.error.c_str());
    ClimbReplayer replayer(resources());
    if (!replayer.ok()) return state.SkipWithError(replayer.error().c_str());
    const int children = static_cast<int>(state.range(0));
    const long long seed = std::stoll(climb.text.substr(7));
    for (auto _ : state) {
        std::vector<pid_t> pids;
        for (int i = 0; i < children; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                const ClimbVerdict v = replayer.replay(gameVersion(), seed, climb.text);
                _exit(v.scored && v.score == climb.score ? 0 : 1);
            }
            pids.push_back(pid);
        }
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("a forked replay went astray");
        }
    }
    report(state, climb.frames * static_cast<std::uint64_t>(children));
}
BENCHMARK(BM_ClimbReplayForked)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program started afresh for each climb: bop42 --headless --climb --input CLIMB.
void BM_ClimbReplayColdProgram(benchmark::State& state) {
    const Climb& climb = longClimb();
    if (climb.score < 0) return state.SkipWithError(climb.error.c_str());
    const fs::path dir = fs::temp_directory_path() / ("bop42-climb-cold-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "climb.txt";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(climb.text.data(), 1, climb.text.size(), f);
        std::fclose(f);
    }
    const std::string command = std::string(BOP42_EXE) + " --headless --climb --frames " +
                                std::to_string(climb.frames) + " --data-dir " + (dir / "data").string() +
                                " --input " + file.string() + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) return state.SkipWithError("the program failed");
    }
    fs::remove_all(dir);
    report(state, climb.frames);
}
BENCHMARK(BM_ClimbReplayColdProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
