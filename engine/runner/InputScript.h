#pragma once
// Scripted input: the lines of an --input file, and the --record writer that produces them.
//
//   # comment                 blank lines are fine too
//   12 tap 320 480            down at frame 12, up at the same place at frame 13
//   20 down 100 200           20 move 110 210           20 up 110 210
//   30 tilt -0.25             stays in force until the next tilt
//   40 key back               40 key enter              (also backspace, left, right, up, down)
//   45 keydown left           51 keyup left             a steering key (left, right) held from 45 to 51
//   50 text 你好\n            the rest of the line; \n, \t, \r and \\ are escapes
//   60 background             70 foreground             80 quit
//
// X and Y are design units with the origin at the bottom-left of the visible area.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace sprig {

struct ScriptedEvent {
    std::uint64_t frame = 0;
    InputEvent event;
};

// Parses a whole script. Events come out ordered by frame (lines of the same frame in file order).
// On the first malformed line returns false with "<line>: <reason>" in `error`.
bool parseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error);

// Reads and parses `file`; on failure `error` is the full "INPUT: <file>:<line>: <reason>" line.
bool loadInputScript(const std::string& file, std::vector<ScriptedEvent>& out, std::string& error);

// One event as a script line (no newline), or "" for an event the format has no words for.
std::string formatInputLine(std::uint64_t frame, const InputEvent& event);

// What a recording keeps of a run's input: a key once, at its release (a steering key at its press and
// at its release, since the time it is held is the tilt), and a tilt only when its reading changed.
class RecordedInputFilter {
public:
    bool keeps(const InputEvent& event);
    // Forgets the last tilt: the next one is kept whatever it reads.
    void reset() { tiltKnown_ = false; }

private:
    bool tiltKnown_ = false;
    float lastTilt_ = 0;
};

// Writes every input event of a run, in the script format, with "# seed N" first.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool open(const std::string& file, long long seed, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // More header lines after the seed, each written as "# <line>"; before the first event.
    void writeHeader(const std::vector<std::string>& lines);
    // Key presses are written once, on release (the steering keys at their press and their release);
    // a tilt only when its reading changed.
    void record(std::uint64_t frame, const InputEvent& event);
    // Ends the recording. False when a write failed: the partial file is removed and `error` is the
    // "INPUT: cannot write <file> (<reason>)" line.
    bool finish(std::string& error);
    void close();

private:
    void noteFailure();

    std::FILE* file_ = nullptr;
    std::string name_;
    int writeErrno_ = 0;  // the first failed write's reason; nothing more is written after it
    RecordedInputFilter filter_;
};

}  // namespace sprig
