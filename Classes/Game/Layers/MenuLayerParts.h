#pragma once
// The pieces the pause and exit menus are made of: the dimming veil, the light band across the middle,
// a centred row of picture buttons, and the listener that keeps taps from reaching what lies below.
#include <functional>
#include <initializer_list>

namespace sprig {
class Layer;
class Menu;
class Node;
class Ref;
}  // namespace sprig

namespace MenuLayerParts {

struct Button {
    const char* frame;  // the atlas frame shown as both the normal and the pressed picture
    std::function<void(sprig::Ref*)> callback;
};

// A full-screen black veil at opacity 102 (z-order 0).
void addDimmer(sprig::Node* layer);
// A light strip 176 points high across the middle of the screen (z-order 0).
void addBand(sprig::Node* layer);
// The buttons in one menu, left to right with 50 points between them, centred on the screen (z-order 1).
// A button whose frame is missing is left out (the engine reports it); the others still work.
sprig::Menu* addButtonRow(sprig::Node* layer, std::initializer_list<Button> buttons);
// A swallowing listener that accepts every touch: nothing under the menu reacts while it is shown.
void blockTouchesBelow(sprig::Layer* layer);
// The back key on an open menu closes it as its continue button does, as players expect on phones and
// desktops: `continueButton` runs and the screen below does not hear the key (it would open the menu
// again). Registered only where the screens listen for the back key.
void answerBackKeyWith(sprig::Layer* layer, std::function<void()> continueButton);

}  // namespace MenuLayerParts
