#pragma once
// The desktop backend: a window with sound, or (headless) an offscreen software surface with silent audio.
// This header is SDL-free; SDL stays inside engine/platform/sdl/*.cpp.
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace sprig {

struct SdlPlatformOptions {
    bool headless = false;
    // The frame in pixels. Its aspect ratio is fixed for the whole run: a resized window shows the frame
    // letterboxed, and frameWidth()/frameHeight() keep reporting these values, so a window run lays the
    // game out exactly like a headless run of the same size.
    int frameWidth = 540;
    int frameHeight = 960;
    std::string title = "sprig";  // the window's and its message boxes' title
};

// Returns null and fills `error` when the platform cannot start (for a window: no display).
std::unique_ptr<Platform> createSdlPlatform(const SdlPlatformOptions& options, std::string& error);

}  // namespace sprig
