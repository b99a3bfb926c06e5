// The desktop's steering keys: Left/Right and A/D reach the engine as one Left or Right key each, held
// while either key of the pair is, with no repeats; A and D typed into an edit box do not steer; leaving
// the foreground lets go of what is held.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/platform/sdl/SdlInput.h"

namespace sprig {
namespace {

struct Press {
    SDL_Keycode key;
    bool down;
    bool repeat;
};

// What the engine got, one word a key event or background: "L+" Left down, "R-" Right up, "k+" another
// key down, "bg" background.
std::string words(const std::vector<InputEvent>& events) {
    std::string s;
    for (const InputEvent& e : events) {
        std::string word;
        if (e.type == InputType::Background) {
            word = "bg";
        } else if (e.type == InputType::KeyDown || e.type == InputType::KeyUp) {
            word = e.key == KeyCode::Left ? "L" : e.key == KeyCode::Right ? "R" : "k";
            word += e.type == InputType::KeyDown ? "+" : "-";
        }
        if (word.empty()) continue;
        if (!s.empty()) s += ' ';
        s += word;
    }
    return s;
}

class SdlSteeringKeys : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    std::string play(SdlInput& input, const std::vector<Press>& presses, bool thenBackground = false) {
        for (const Press& p : presses) {
            SDL_Event e{};
            e.type = p.down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = p.key;
            e.key.repeat = p.repeat ? 1 : 0;
            SDL_PushEvent(&e);
        }
        if (thenBackground) {
            SDL_Event e{};
            e.type = SDL_APP_WILLENTERBACKGROUND;
            SDL_PushEvent(&e);
        }
        std::vector<InputEvent> out;
        input.setTiltEnabled(false);  // only the keys are of interest here
        input.poll(InputMapping(), out);
        return words(out);
    }
};

TEST_F(SdlSteeringKeys, EachPairIsOneEngineKey) {
    const struct {
        const char* what;
        std::vector<Press> presses;
        bool typing;
        bool thenBackground;
        const char* events;
    } cases[] = {
        {"an arrow pressed and released", {{SDLK_LEFT, true, false}, {SDLK_LEFT, false, false}}, false, false,
         "L+ L-"},
        {"a held arrow's repeats are no new presses",
         {{SDLK_RIGHT, true, false}, {SDLK_RIGHT, true, true}, {SDLK_RIGHT, true, true}, {SDLK_RIGHT, false, false}},
         false, false, "R+ R-"},
        {"A and D steer like the arrows", {{SDLK_a, true, false}, {SDLK_a, false, false}, {SDLK_d, true, false}},
         false, false, "L+ L- R+"},
        {"the arrow and its letter together: held until both are up",
         {{SDLK_LEFT, true, false}, {SDLK_a, true, false}, {SDLK_LEFT, false, false}, {SDLK_a, false, false}}, false,
         false, "L+ L-"},
        {"A typed into an edit box is a key like any other", {{SDLK_a, true, false}, {SDLK_a, false, false}}, true,
         false, "k+ k-"},
        {"arrows steer while typing too", {{SDLK_RIGHT, true, false}, {SDLK_RIGHT, false, false}}, true, false,
         "R+ R-"},
        {"leaving the foreground lets go of the held keys", {{SDLK_LEFT, true, false}, {SDLK_d, true, false}}, false,
         true, "L+ R+ L- R- bg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SdlInput input;
        input.setTextInput(c.typing);
        EXPECT_EQ(play(input, c.presses, c.thenBackground), c.events);
    }
}

TEST_F(SdlSteeringKeys, AKeyHeldIntoTheBackgroundSteersAgainFromItsRepeats) {
    SdlInput input;
    EXPECT_EQ(play(input, {{SDLK_LEFT, true, false}}, true), "L+ L- bg");
    // Back in front with the key still down: SDL reports it by its repeats alone.
    SDL_Event front{};
    front.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&front);
    EXPECT_EQ(play(input, {{SDLK_LEFT, true, true}, {SDLK_LEFT, true, true}, {SDLK_LEFT, false, false}}), "L+ L-");
}

}  // namespace
}  // namespace sprig
