/*
 * Turns physical key changes into engine key events appended to the caller's list. Steering keys
 * go through steer(), which merges the two keys of a pair through held flags that last between
 * calls; the other keys map straight to a code and keep no state.
 */
#include "engine/events/KeyboardKeys.h"

namespace sprig {
namespace {

void push(std::vector<InputEvent>& out, bool down, KeyCode code) {
    InputEvent ev;
    ev.type = down ? InputType::KeyDown : InputType::KeyUp;
    ev.key = code;
    out.push_back(ev);
}

}  // namespace

void KeyboardKeys::steer(bool& key, bool down, bool otherKey, KeyCode code, std::vector<InputEvent>& out) {
    const bool before = key || otherKey;
    // The flag is updated even when no event results. With the arrow held, pressing the letter
    // leaves the pair down before and after, so nothing is sent.
    key = down;
    if ((key || otherKey) == before) return;  // a repeat, or the other key of the pair still holds it
    push(out, down, code);
}

void KeyboardKeys::key(RawKey key, bool down, bool repeat, bool typing, std::vector<InputEvent>& out) {
    switch (key) {
    case RawKey::ArrowLeft: return steer(arrowLeft_, down, letterLeft_, KeyCode::Left, out);
    case RawKey::ArrowRight: return steer(arrowRight_, down, letterRight_, KeyCode::Right, out);
    case RawKey::LetterA:
        // A letter that already steers comes here even while typing, so its release clears the
        // flag; a fresh press while typing goes on below and is sent as Other.
        if (letterLeft_ || (down && !typing)) return steer(letterLeft_, down, arrowLeft_, KeyCode::Left, out);
        break;
    case RawKey::LetterD:
        if (letterRight_ || (down && !typing)) return steer(letterRight_, down, arrowRight_, KeyCode::Right, out);
        break;
    default: break;
    }
    if (repeat) return;
    KeyCode code = KeyCode::Other;
    switch (key) {
    case RawKey::Escape:
    case RawKey::SystemBack: code = KeyCode::Back; break;
    case RawKey::Backspace: code = typing ? KeyCode::Backspace : KeyCode::Back; break;
    case RawKey::Enter: code = KeyCode::Enter; break;
    case RawKey::ArrowUp: code = KeyCode::Up; break;
    case RawKey::ArrowDown: code = KeyCode::Down; break;
    default: break;
    }
    push(out, down, code);
}

void KeyboardKeys::releaseAll(std::vector<InputEvent>& out) {
    // With both keys of a pair held, the first call sends nothing and the second sends the single
    // KeyUp.
    steer(arrowLeft_, false, letterLeft_, KeyCode::Left, out);
    steer(letterLeft_, false, arrowLeft_, KeyCode::Left, out);
    steer(arrowRight_, false, letterRight_, KeyCode::Right, out);
    steer(letterRight_, false, arrowRight_, KeyCode::Right, out);
}

}  // namespace sprig
