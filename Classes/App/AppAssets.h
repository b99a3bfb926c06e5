#pragma once
// Every atlas and whole picture the game draws from, in two sets: the title's, loaded before the first
// scene, and the rest (the settings' sliders aside, every other screen's), which a browser brings in
// while the player looks at the title. The title, the settings screen, the tutorial and the game each
// reach only some of them, so without this a damaged file would first show as a hole in the middle of
// a game; loaded here, it stops the start instead (on the desktop both sets load at the start), with
// the engine's resource error naming the file.

namespace AppAssets {

// Loads the title's atlas and pictures into the engine's caches. False when any of them is missing or
// damaged (each one is reported to the director).
bool loadTitle();

// How far the files of the other screens have come, 0 to 1; asking starts their download where they
// are still on their way. Always 1 where the asset root is on disk.
float playArrival();

// Loads the other screens' atlases and pictures, once they have arrived: false when any is missing or
// damaged. Calling it again costs little: the caches keep what they hold.
bool loadPlay();

// Whether every one of them is loaded.
bool playFilesLoaded();

// The same files one at a time, so that a screen can spread their loading over its frames (each takes
// a browser a few milliseconds to upload, more to open; all at once held up one frame by up to a
// hundred). Loads the first of them from the `next`-th on that is not loaded yet, and moves `next` past
// it, so that a file that fails is not tried again with the same cursor: false when none was left.
bool loadNextPlayFile(int& next);

}  // namespace AppAssets
