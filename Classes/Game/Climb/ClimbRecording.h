#pragma once
// A climb as text: one game scene from the frame it is built to the settlement screen, in the input
// script format of engine/runner/InputScript.h with a header of comment lines, so that
// `bop42 --headless --climb --input FILE` plays it again and any script reader skips the header:
//
//   # seed 1766635200
//   # version 1.0.0+3f2a9c1b7d4e
//   # climb screen=540x960 sensitivity=40 fade=0.5 built=update
//   # carry level1=0001000000101 level2=... items=440401 cursors=0,0,0,0,0 move=RL... little=LR... gravity=0,-0.8
//   0 tilt 0.12
//   31 tap 320 700
//   ...
//
// Frame 0 is the frame in whose scheduled work the game scene is built (the climb starts at
// GameMainLayer::startClimb); the events of frame 0 are delivered before that frame steps and carry in
// what was already in force (the tilt reading, a steering key held down). Every later frame's events are
// delivered before that frame steps, exactly as the runner delivers a script. The header fields are
// described in ClimbSetup.h; the version is the game's (App/GameVersion.h). A recording is at most 1 MiB.
#include <cstddef>
#include <string>
#include <vector>

#include "Game/Climb/ClimbSetup.h"
#include "engine/runner/InputScript.h"

constexpr std::size_t kMaxClimbBytes = 1u << 20;

struct ClimbRecording {
    std::string version;
    ClimbSetup setup;  // its seed is the recording's "# seed"
    std::vector<sprig::ScriptedEvent> events;
};

// The header lines after "# seed N" (without the "# "): version, climb and carry.
std::vector<std::string> climbHeaderLines(const ClimbSetup& setup);
// The whole header, "# seed N" first, each line ending in a newline: what a recording of `setup` starts with.
std::string climbHeaderText(const ClimbSetup& setup);

// Reads a recording. False with a one-line reason (naming the line) when the text is too large, a header
// field is missing or malformed, or an event line is bad. It does not judge the version or the carry.
bool parseClimbRecording(const std::string& text, ClimbRecording& out, std::string& error);
