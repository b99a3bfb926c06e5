#pragma once
// The game's three atlases, sealed with the build's key. Every screen gives the engine the key before it
// loads an atlas, because the title, the settings screen and the game each start from their own atlases.

namespace GameAtlases {

// Hands the build's 128-bit atlas key to the engine as its four 32-bit parts, parts 0 to 3.
void giveKeyToEngine();

// Each loads one atlas (frame list and texture) into the sprite-frame cache, after giving the key.
void loadGameObject();
void loadSettleLayer();
void loadGameUI();

// Whether the atlas's texture and frames are loaded already.
bool gameObjectLoaded();
bool settleLayerLoaded();

}  // namespace GameAtlases
