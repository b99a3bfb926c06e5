#pragma once
// The sky behind the title, the settings screen and the tutorial pages.

namespace sprig {
class Node;
}

// Adds "JumpGame/bg.png" centred on the screen, stretched (never shrunk) to the screen's height.
void addFrontBackground(sprig::Node* screen, int zOrder);
