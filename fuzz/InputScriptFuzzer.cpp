// Any bytes as an input script: never a crash; a refusal names its line; and every event the recorder
// can write comes back from its line unchanged, whether it was read from a script or made up here
// (a recorded run must replay as it was played).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/events/KeyboardTilt.h"
#include "engine/runner/InputScript.h"

namespace {

using sprig::InputEvent;
using sprig::InputType;
using sprig::ScriptedEvent;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "input script: %s: %s\n", what, detail.c_str());
    std::abort();
}

// A key line is a press and a release, except a steering key's, which is one or the other.
bool isKeyPress(const InputEvent& e) {
    return (e.type == InputType::KeyDown || e.type == InputType::KeyUp) && !sprig::KeyboardTilt::steers(e.key);
}

bool sameEvent(const InputEvent& a, const InputEvent& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case InputType::TouchDown:
        case InputType::TouchMove:
        case InputType::TouchUp: return a.x == b.x && a.y == b.y;
        case InputType::Tilt: return a.ax == b.ax;
        case InputType::KeyDown:
        case InputType::KeyUp: return a.key == b.key;
        case InputType::Text: return a.text == b.text;
        default: return true;
    }
}

// The recorder's line for `e`, read back, must hold `e` again.
void checkRoundTrip(std::uint64_t frame, const InputEvent& e) {
    const std::string line = sprig::formatInputLine(frame, e);
    if (line.empty()) return;  // an event the format has no words for
    std::vector<ScriptedEvent> back;
    std::string error;
    if (!sprig::parseInputScript(line, back, error)) fail("the recorder wrote a line that does not read back", line + " -> " + error);
    const std::size_t want = isKeyPress(e) ? 2 : 1;
    if (back.size() != want) fail("a recorded line reads back as another number of events", line);
    const ScriptedEvent& got = isKeyPress(e) ? back[e.type == InputType::KeyDown ? 0 : 1] : back[0];
    if (got.frame != frame || !sameEvent(got.event, e)) fail("a recorded line reads back as another event", line);
}

// Reads a little-endian value of N bytes from the input, zero past its end.
template <typename T>
T take(const std::uint8_t*& p, const std::uint8_t* end) {
    T v{};
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::size_t i = 0; i < sizeof(T) && p < end; ++i) bytes[i] = *p++;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
}

// An event as the platform could hand it to the recorder, made from the input's bytes.
void madeUpEvents(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + size;
    while (p < end) {
        InputEvent e;
        const std::uint8_t type = take<std::uint8_t>(p, end) % 10;
        const std::uint64_t frame = take<std::uint32_t>(p, end);
        e.type = static_cast<InputType>(type);
        switch (e.type) {
            case InputType::TouchDown:
            case InputType::TouchMove:
            case InputType::TouchUp:
                e.x = take<float>(p, end);
                e.y = take<float>(p, end);
                if (!std::isfinite(e.x) || !std::isfinite(e.y)) continue;  // no screen gives those
                break;
            case InputType::Tilt:
                e.ax = take<float>(p, end);
                if (!std::isfinite(e.ax)) continue;
                break;
            case InputType::KeyDown:
            case InputType::KeyUp: {
                static const sprig::KeyCode keys[] = {sprig::KeyCode::Back, sprig::KeyCode::Enter,
                                                      sprig::KeyCode::Backspace, sprig::KeyCode::Left,
                                                      sprig::KeyCode::Right, sprig::KeyCode::Up,
                                                      sprig::KeyCode::Down, sprig::KeyCode::Other};
                e.key = keys[take<std::uint8_t>(p, end) % 8];
                break;
            }
            case InputType::Text: {
                // Typed text: valid UTF-8 without NUL, as text input delivers it.
                const std::size_t n = std::min<std::size_t>(take<std::uint8_t>(p, end) % 16, end - p);
                e.text.assign(reinterpret_cast<const char*>(p), n);
                p += n;
                if (!sprig::utf8::isValid(e.text) || e.text.find('\0') != std::string::npos) continue;
                break;
            }
            default: break;
        }
        checkRoundTrip(frame, e);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptedEvent> events;
    std::string error;
    if (sprig::parseInputScript(text, events, error)) {
        for (std::size_t i = 1; i < events.size(); ++i) {
            if (events[i - 1].frame > events[i].frame) fail("events out of frame order", text);
        }
        for (const ScriptedEvent& s : events) checkRoundTrip(s.frame, s.event);
    } else {
        // "<line>: <reason>"
        const std::size_t colon = error.find(": ");
        if (colon == std::string::npos || colon == 0 ||
            error.find_first_not_of("0123456789") != colon || error.size() == colon + 2)
            fail("a refusal without its line and reason", error);
    }
    madeUpEvents(data, size);
    return 0;
}
