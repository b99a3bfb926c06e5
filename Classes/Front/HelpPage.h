#pragma once
// What the three tutorial pages share: the set-up of the sandbox (atlases, tilt, background, hero, caption,
// floor of boards) and its tick. Each page is a layer of its own and calls these.
#include <deque>

namespace sprig {
struct Acceleration;
class Label;
class Layer;
}  // namespace sprig

class JumpBoard;
class JumpHero;

namespace helppage {

// Atlases, accelerometer with a listener calling the page's handler, the background. Returns the tilt
// factor the player chose in the settings.
float setUp(sprig::Layer* page);
// The hero at the centre of the screen (z-order 2).
JumpHero* addHero(sprig::Layer* page);
// The instruction near the top of the screen.
sprig::Label* addCaption(sprig::Layer* page, const char* key, float fontSize);
// Six plain boards edge to edge from x = 28 at a quarter of the screen height.
void layFloor(sprig::Layer* page, std::deque<JumpBoard*>& boards);
// How far above the board it bounced from the hero's bottom rises on a plain board's bounce, under the
// game's gravity: the top of the hero's reach is this plus the hero's height over the floor.
float bounceRise();
// Keeps the hero's vertical speed and sets its sideways speed from the reading.
void applyTilt(JumpHero* hero, const sprig::Acceleration& reading, float factor);
// The hero's tick, the first eleven boards' update and landing test, then the hero's move. A hero that
// has fallen below the page (a killed one falls through everything) comes back alive at the centre.
void tick(JumpHero* hero, const std::deque<JumpBoard*>& boards, float dt);
// Shows the localized text `key` in the caption.
void setCaption(sprig::Label* label, const char* key);

}  // namespace helppage
