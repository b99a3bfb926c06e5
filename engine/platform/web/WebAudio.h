#pragma once
// Sound through the page's WebAudio. The music's state is kept here, so the game sees the same playing,
// paused and stopped music as on the desktop even before the browser lets sound start.
#include <memory>

#include "engine/platform/Platform.h"

namespace sprig {

// `silent`: no sound at all (a scripted run), with the same states and effect ids.
std::unique_ptr<AudioBackend> createWebAudio(bool silent);

}  // namespace sprig
