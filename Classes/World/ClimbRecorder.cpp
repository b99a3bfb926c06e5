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
    if (!recording_ || frame <= start_) return;  // events of frame 0 are what begin() carried in
    if (!filter_.keeps(event)) return;
    if (events_.size() == events_.capacity()) return;  // past the reserve: a climb far longer than any
    events_.push_back(Entry{frame - start_, event});
}

void ClimbRecorder::begin(std::uint64_t frame) {
    events_.clear();
    filter_.reset();
    start_ = frame;
    recording_ = true;
    sprig::InputEvent tilt;
    tilt.type = sprig::InputType::Tilt;
    tilt.ax = tiltSeen_ ? tilt_ : 0.0f;
    filter_.keeps(tilt);
    events_.push_back(Entry{0, tilt});
    for (auto [held, key] : {std::pair{leftHeld_, sprig::KeyCode::Left}, std::pair{rightHeld_, sprig::KeyCode::Right}}) {
        if (!held) continue;
        sprig::InputEvent press;
        press.type = sprig::InputType::KeyDown;
        press.key = key;
        events_.push_back(Entry{0, press});
    }
}

std::string ClimbRecorder::finish(const std::string& header) {
    recording_ = false;
    std::string text = header;
    for (const Entry& entry : events_) {
        const std::string line = sprig::formatInputLine(entry.frame, entry.event);
        if (line.empty()) continue;
        text += line;
        text += '\n';
    }
    return text;
}
