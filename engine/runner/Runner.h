#pragma once
// Runs an application on a platform: the fixed-step frame loop of the program and of its tests.
//
// Each frame advances game time by exactly 1/60 s. A window run paces itself on the platform's clock
// (at 120 Hz a step every second refresh; when late, up to four steps at once with only the last one
// drawn); a headless run steps as fast as it can and never reads a real clock, so the same seed and the
// same input give the same run everywhere.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runner/RunOptions.h"

namespace sprig {

class Application;
class Platform;

// Exit statuses of a run.
constexpr int kExitOk = 0;
constexpr int kExitLaunchFailed = 1;  // the application refused to start
constexpr int kExitBadInput = 2;      // bad options or --input script
constexpr int kExitResourceError = 3; // a missing or damaged asset before the first scene ran
constexpr int kExitOutputError = 4;   // a --record, --dump, --screenshot or --log file could not be written

// The step of game time per frame.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The most steps a late window run takes in one go.
constexpr int kMaxCatchUpSteps = 4;

// `options.assets` must already be resolved. Returns one of the statuses above; the reason for a
// non-zero status is printed to stderr as one line.
int runApplication(Application& app, Platform& platform, const RunOptions& options);

// When a window run's next steps are due: an accumulator of real time, one step per 1/60 s, at most
// kMaxCatchUpSteps at once (a longer delay is dropped, so a slow frame never speeds the game up).
class FramePacer {
public:
    explicit FramePacer(double now) : nextDue_(now) {}
    // The steps due at `now`, 0 when it is too early; the accumulator moves on by what it returns.
    int stepsDue(double now);
    double secondsUntilDue(double now) const { return nextDue_ - now; }

private:
    double nextDue_;
};

// The same run as runApplication, stepped from outside: a host whose frames come from somewhere
// else (the browser's animation frames) calls advance() once per frame. The run's engine state is
// put back when the session is destroyed.
class RunSession {
public:
    RunSession(Application& app, Platform& platform, const RunOptions& options);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Reads the input script, seeds the clock, opens the store and launches the application.
    // kExitOk when the frames may start; otherwise the run is over with that status.
    int start();
    // Polls the platform once and runs `steps` fixed steps, drawing the last one when `drawLast`
    // (and every step a screenshot is due at). kExitOk, or kExitResourceError after a first frame
    // that reported a missing asset.
    int advance(int steps, bool drawLast);
    // Whether the game ended or the frame count of --frames is reached.
    bool finished() const;
    // Ends the game (it saves what it must), folds the store, writes the --dump and closes the
    // recording. Returns `status`, or kExitOutputError when a clean run could not write an output.
    int finish(int status);
    std::uint64_t frames() const;
    // The document --dump writes, for the run as it stands.
    std::string dump() const;

private:
    class State;
    std::unique_ptr<State> state_;
};

}  // namespace sprig
