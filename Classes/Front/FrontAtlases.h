#pragma once
// The atlases the front screens draw from, with the atlas key from the build settings.

// The interface atlas "JumpGame/GameUI"; with `withGameObjects` also "JumpGame/GameObject".
void loadFrontAtlases(bool withGameObjects);
