#pragma once
// The keyboard as every backend reads it: the backend says which physical key went down or up (a RawKey)
// and this class turns it into the engine's KeyDown/KeyUp events, so the rules below hold the same on the
// desktop and in the browser:
// - Left/Right and A/D steer as one engine key per pair (KeyCode::Left, KeyCode::Right), down while
//   either key of the pair is held, with no repeats;
// - A and D do not steer while a name is typed (they are letters then), but a letter already steering
//   when typing began still lets go of its key;
// - Escape and the browser's or phone's back key are Back; Backspace is Back too, except while typing,
//   when it erases;
// - a key held while the game leaves the foreground counts as released (releaseAll): its release is
//   never reported while the window or page is hidden.
#include <vector>

#include "engine/platform/Platform.h"

namespace sprig {

// Physical keys a backend tells apart; everything else is Other.
enum class RawKey : int {
    ArrowLeft = 0,
    ArrowRight = 1,
    ArrowUp = 2,
    ArrowDown = 3,
    LetterA = 4,
    LetterD = 5,
    Escape = 6,
    SystemBack = 7,  // the browser's or the phone's back key
    Backspace = 8,
    Enter = 9,
    Other = 10,
};

class KeyboardKeys {
public:
    // A physical key went down (`repeat`: the system's auto-repeat of a held key) or up; `typing` while
    // an edit box takes text. Appends the engine's key events, if any, to `out`.
    void key(RawKey key, bool down, bool repeat, bool typing, std::vector<InputEvent>& out);
    // Lets go of the held steering keys (the game leaves the foreground), with their KeyUp events.
    void releaseAll(std::vector<InputEvent>& out);

private:
    void steer(bool& key, bool down, bool otherKey, KeyCode code, std::vector<InputEvent>& out);

    bool arrowLeft_ = false, letterLeft_ = false;    // held: Left, A
    bool arrowRight_ = false, letterRight_ = false;  // held: Right, D
};

}  // namespace sprig
