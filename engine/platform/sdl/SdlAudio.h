#pragma once
// Sound for the desktop: SDL_mixer when an audio device opens, otherwise a silent stand-in that still
// hands out effect ids and keeps the music state, so the game behaves the same with or without sound.
#include <memory>

#include "engine/platform/Platform.h"

namespace sprig {

// A silent backend when `silent` is set (headless runs) or when no audio device can be opened.
std::unique_ptr<AudioBackend> createSdlAudio(bool silent);

}  // namespace sprig
