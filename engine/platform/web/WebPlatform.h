#pragma once
// The browser backend: WebGL on the page's canvas, text drawn by the browser's canvas, WebAudio, and
// the page's pointer, keyboard, motion sensor, visibility and back gesture as input. The page side of
// it is the sprig_web_*.js files (one per concern: touch, keys, motion, text input, text, audio, wake lock,
// storage, the page), linked with --js-library.
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace sprig {

struct WebPlatformOptions {
    int frameWidth = 540;    // the canvas in device pixels
    int frameHeight = 960;
    // A scripted run (an --input script, a fixed frame count): the page's own input, sensor and sound
    // stay out of it, as in a native headless run, so both end the same way.
    bool scripted = false;
};

// Null with a reason when the page gives no WebGL.
std::unique_ptr<Platform> createWebPlatform(const WebPlatformOptions& options, std::string& error);

}  // namespace sprig
