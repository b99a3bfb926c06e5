#pragma once
// Every atlas and whole picture the game draws from, loaded once before the first scene. The title,
// the settings screen, the tutorial and the game each reach only some of them, so without this a
// damaged file would first show as a hole in the middle of a game; loaded here, it stops the start
// instead, with the engine's resource error naming the file.

namespace AppAssets {

// Loads the three atlases and the pictures into the engine's caches. False when any of them is
// missing or damaged (each one is reported to the director).
bool loadAll();

}  // namespace AppAssets
