#pragma once
// Runs an application on a platform: the fixed-step frame loop of the program and of its tests.
//
// Each frame advances game time by exactly 1/60 s. A window run paces itself on the platform's clock
// (at 120 Hz a step every second refresh; when late, up to four steps at once with only the last one
// drawn); a headless run steps as fast as it can and never reads a real clock, so the same seed and the
// same input give the same run everywhere.
#include "engine/runner/RunOptions.h"

namespace sprig {

class Application;
class Platform;

// Exit statuses of a run.
constexpr int kExitOk = 0;
constexpr int kExitLaunchFailed = 1;  // the application refused to start
constexpr int kExitBadInput = 2;      // bad --input script, or an unwritable --record file
constexpr int kExitResourceError = 3; // a missing or damaged asset before the first scene ran
constexpr int kExitOutputError = 4;   // a --record, --dump or --screenshot file could not be written

// The step of game time per frame.
constexpr double kFrameSeconds = 1.0 / 60.0;
// The most steps a late window run takes in one go.
constexpr int kMaxCatchUpSteps = 4;

// `options.assets` must already be resolved. Returns one of the statuses above; the reason for a
// non-zero status is printed to stderr as one line.
int runApplication(Application& app, Platform& platform, const RunOptions& options);

}  // namespace sprig
