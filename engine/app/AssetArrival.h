#pragma once
// Files that may still be on their way. A browser brings the asset root in pieces: the title's files
// before the first frame, the rest while the player looks at the title. A screen drawn from files that
// have not arrived would show holes or fail to load, so whoever opens it asks first and waits.
#include <initializer_list>

namespace sprig {

// How far the files named (as the game names them, "JumpGame/bg.png", found through the search paths)
// have come: the mean of each file's progress, 1 when every one is on hand. Asking starts the download
// of any still missing. Where the asset root is on disk (desktop, headless runs, tests) it is always 1.
float assetsArrival(std::initializer_list<const char*> names);

}  // namespace sprig
