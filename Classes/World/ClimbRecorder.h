#pragma once
// Records every climb's input as the game reads it, from the frame its game scene is built, in the
// text of --record: the climb that is sent to the world board, so the server can play it again.
//
// The director shows it every event before the game sees it. The events are kept, 20 bytes each, in a
// buffer reserved ahead for a climb of several minutes, and only what changes is kept (a tilt that reads
// as before is not), so the frames of a climb allocate nothing for it; the text is written once, when the
// climb has ended. A climb longer than the reserve grows the buffer while input is handled, never in the
// world's tick.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/runner/InputScript.h"

class ClimbRecorder {
public:
    // A climb of three minutes has about two thousand events (a tilt reading every 0.1 s at most). The
    // reserve stays below the size the C library maps apart, so it is reused like any small block.
    static constexpr std::size_t kReservedEvents = 4096;

    ClimbRecorder();

    // Every event, with the director's frame it comes before.
    void observe(std::uint64_t frame, const sprig::InputEvent& event);
    // A climb begins in the scheduled work of `frame`: what is in force then (the tilt reading, the
    // steering keys held) is its frame 0, and the events of later frames are its own.
    void begin(std::uint64_t frame);
    bool recording() const { return recording_; }
    // The climb has ended: `header` (its comment lines, "# seed N" first) and its events as script lines.
    // Recording stops until the next begin().
    std::string finish(const std::string& header);
    // Stops without a text (a climb abandoned to the title, or one being watched).
    void cancel() { recording_ = false; }
    std::size_t eventCount() const { return events_.size(); }
    std::size_t capacity() const { return events_.capacity(); }

private:
    // What a script line says of an event (text typed during a climb reaches nothing and is left out).
    struct Entry {
        std::uint32_t frame;
        sprig::InputType type;
        sprig::KeyCode key;
        float x, y, ax;
    };
    void keep(std::uint64_t frame, const sprig::InputEvent& event);

    std::vector<Entry> events_;
    sprig::RecordedInputFilter filter_;
    std::uint64_t start_ = 0;
    bool recording_ = false;
    // What stands before a climb begins, carried into its frame 0.
    float tilt_ = 0;
    bool tiltSeen_ = false;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
};
