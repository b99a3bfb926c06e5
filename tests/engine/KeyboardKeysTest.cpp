// The keyboard's rule, shared by the desktop and the browser backend: each steering pair is one engine
// key without repeats, A and D are letters while a name is typed, Escape, the system's back key and
// (unless typing) Backspace are Back, and leaving the foreground lets go of what is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/KeyboardKeys.h"

namespace {

using sprig::InputEvent;
using sprig::InputType;
using sprig::KeyCode;
using sprig::RawKey;

struct Press {
    RawKey key;
    bool down;
    bool repeat = false;
};
constexpr bool kDown = true, kUp = false;
constexpr Press kReleaseAll{RawKey::Other, false, true};  // stands for leaving the foreground

// One word a key event: "L+" Left down, "R-" Right up, "B+" Back, "E+" Enter, "X+" Backspace (erase),
// "U+"/"D+" Up/Down, "k+" any other key.
std::string words(const std::vector<InputEvent>& events) {
    std::string s;
    for (const InputEvent& e : events) {
        if (e.type != InputType::KeyDown && e.type != InputType::KeyUp) continue;
        char c = 'k';
        switch (e.key) {
        case KeyCode::Left: c = 'L'; break;
        case KeyCode::Right: c = 'R'; break;
        case KeyCode::Back: c = 'B'; break;
        case KeyCode::Enter: c = 'E'; break;
        case KeyCode::Backspace: c = 'X'; break;
        case KeyCode::Up: c = 'U'; break;
        case KeyCode::Down: c = 'D'; break;
        default: break;
        }
        if (!s.empty()) s += ' ';
        s += c;
        s += e.type == InputType::KeyDown ? '+' : '-';
    }
    return s;
}

TEST(KeyboardKeys, TurnPhysicalKeysIntoTheEnginesKeys) {
    const struct {
        const char* what;
        bool typing;
        std::vector<Press> presses;
        const char* events;
    } cases[] = {
        {"an arrow pressed and released", false, {{RawKey::ArrowLeft, kDown}, {RawKey::ArrowLeft, kUp}}, "L+ L-"},
        {"a held arrow's repeats are no new presses", false,
         {{RawKey::ArrowRight, kDown}, {RawKey::ArrowRight, kDown, true}, {RawKey::ArrowRight, kUp}}, "R+ R-"},
        {"A and D steer like the arrows", false,
         {{RawKey::LetterA, kDown}, {RawKey::LetterA, kUp}, {RawKey::LetterD, kDown}}, "L+ L- R+"},
        {"an arrow and its letter together: held until both are up", false,
         {{RawKey::ArrowLeft, kDown}, {RawKey::LetterA, kDown}, {RawKey::ArrowLeft, kUp}, {RawKey::LetterA, kUp}},
         "L+ L-"},
        {"Left and Right are two keys", false,
         {{RawKey::ArrowLeft, kDown}, {RawKey::LetterD, kDown}, {RawKey::ArrowLeft, kUp}}, "L+ R+ L-"},
        {"A typed into a name is a letter", true, {{RawKey::LetterA, kDown}, {RawKey::LetterA, kUp}}, "k+ k-"},
        {"arrows steer while typing too", true, {{RawKey::ArrowRight, kDown}, {RawKey::ArrowRight, kUp}}, "R+ R-"},
        {"Escape and the system's back key are Back", false,
         {{RawKey::Escape, kDown}, {RawKey::Escape, kUp}, {RawKey::SystemBack, kDown}}, "B+ B- B+"},
        {"Backspace is Back when nothing is typed", false, {{RawKey::Backspace, kDown}}, "B+"},
        {"Backspace erases while typing", true, {{RawKey::Backspace, kDown}, {RawKey::Backspace, kUp}}, "X+ X-"},
        {"other keys' repeats are dropped", false,
         {{RawKey::Enter, kDown}, {RawKey::Enter, kDown, true}, {RawKey::Enter, kUp}, {RawKey::ArrowUp, kDown},
          {RawKey::ArrowDown, kDown}, {RawKey::Other, kDown}},
         "E+ E- U+ D+ k+"},
        {"leaving the foreground lets go of the held keys", false,
         {{RawKey::ArrowLeft, kDown}, {RawKey::LetterD, kDown}, kReleaseAll}, "L+ R+ L- R-"},
        {"after that the keys' releases say nothing more", false,
         {{RawKey::ArrowLeft, kDown}, kReleaseAll, {RawKey::ArrowLeft, kUp}}, "L+ L-"},
        {"a key held into the background steers again from its repeats", false,
         {{RawKey::ArrowLeft, kDown}, kReleaseAll, {RawKey::ArrowLeft, kDown, true}, {RawKey::ArrowLeft, kUp}},
         "L+ L- L+ L-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sprig::KeyboardKeys keys;
        std::vector<InputEvent> out;
        for (const Press& p : c.presses) {
            if (p.key == kReleaseAll.key && p.repeat) keys.releaseAll(out);
            else keys.key(p.key, p.down, p.repeat, c.typing, out);
        }
        EXPECT_EQ(words(out), c.events);
    }
}

TEST(KeyboardKeys, ALetterSteeringWhenTypingBeginsStillLetsGo) {
    sprig::KeyboardKeys keys;
    std::vector<InputEvent> out;
    keys.key(RawKey::LetterD, true, false, false, out);
    keys.key(RawKey::LetterD, true, true, true, out);  // the name field opened under the held key
    keys.key(RawKey::LetterD, false, false, true, out);
    keys.key(RawKey::LetterD, true, false, true, out);  // now it is a letter
    EXPECT_EQ(words(out), "R+ R- k+");
}

}  // namespace
