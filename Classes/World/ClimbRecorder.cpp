/*
 * Turns the director's input into script text in two stages: compact entries while the climb runs,
 * formatted lines once it is over. Tilt and steering state is followed even between climbs,
 * because begin() writes it as the opening entries of the next recording. Frames are stored
 * relative to the start, so begin() has to come before the events that are to be kept.
 */
#include "World/ClimbRecorder.h"

ClimbRecorder::ClimbRecorder() { events_.reserve(kReservedEvents); }

void ClimbRecorder::observe(std::uint64_t frame, const sprig::InputEvent& event) {
    if (event.type == sprig::InputType::Tilt) {
        tilt_ = event.ax;
        tiltSeen_ = true;
    } else if (event.type == sprig::InputType::KeyDown || event.type == sprig::InputType::KeyUp) {
        const bool down = event.type == sprig::InputType::KeyDown;
        if (event.key == sprig::KeyCode::Left) leftHeld_ = down;
        if (event.key == sprig::KeyCode::Right) rightHeld_ = down;
    } else if (event.type == sprig::InputType::Background) {
        leftHeld_ = rightHeld_ = false;  // the director lets go of the steering keys too
    }
    // With start_ at 500, an event of frame 500 is dropped and one of frame 503 is stored as frame
    // 3.
    if (!recording_ || frame <= start_) return;  // events of frame 0 are what begin() carried in
    if (event.type == sprig::InputType::Text || !filter_.keeps(event)) return;
    keep(frame - start_, event);
}

void ClimbRecorder::keep(std::uint64_t frame, const sprig::InputEvent& event) {
    events_.push_back(Entry{static_cast<std::uint32_t>(frame), event.type, event.key, event.x, event.y, event.ax});
}

void ClimbRecorder::begin(std::uint64_t frame) {
    events_.clear();
    filter_.reset();
    start_ = frame;
    recording_ = true;
    sprig::InputEvent tilt;
    tilt.type = sprig::InputType::Tilt;
    tilt.ax = tiltSeen_ ? tilt_ : 0.0f;
    // The result is ignored because the opening tilt is kept regardless; the call only shows the
    // filter this reading, so that an unchanged one after it can be dropped.
    filter_.keeps(tilt);
    keep(0, tilt);
    // A key already down sends no new press when the climb starts, so without these entries a
    // replay would miss the steering until the next key event.
    for (auto [held, key] : {std::pair{leftHeld_, sprig::KeyCode::Left}, std::pair{rightHeld_, sprig::KeyCode::Right}}) {
        if (!held) continue;
        sprig::InputEvent press;
        press.type = sprig::InputType::KeyDown;
        press.key = key;
        keep(0, press);
    }
}

std::string ClimbRecorder::finish(const std::string& header) {
    recording_ = false;
    std::string text = header;
    for (const Entry& entry : events_) {
        sprig::InputEvent event;
        event.type = entry.type;
        event.key = entry.key;
        event.x = entry.x;
        event.y = entry.y;
        event.ax = entry.ax;
        const std::string line = sprig::formatInputLine(entry.frame, event);
        // An event for which the formatter gives no text is skipped, which keeps blank lines out
        // of the script.
        if (line.empty()) continue;
        text += line;
        text += '\n';
    }
    return text;
}
