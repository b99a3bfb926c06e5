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

// The same files one at a time, so that the title can spread their loading over its frames (each takes
// a browser milliseconds to open and upload, tens at a phone's density; all at once held up a frame by
// a hundred). loadPlayFile(i), for i below playFileCount(), loads the i-th as loadPlay() does: false
// when it is missing or damaged.
int playFileCount();
bool loadPlayFile(int index);

}  // namespace AppAssets
