#pragma once
// The frame sizes a backend opens: each side 1..16384 pixels, the most a GPU texture or a canvas is sure
// to hold. The command line asks for less (up to 8192); this is the backends' own guard, the same for
// every one, against a size that comes from elsewhere.
#include <string>

namespace sprig {

constexpr int kMaxBackendFrameSide = 16384;

// True for a frame a backend can open; otherwise false with "bad frame size WxH" in `error`.
inline bool checkFrameSize(int width, int height, std::string& error) {
    if (width > 0 && height > 0 && width <= kMaxBackendFrameSide && height <= kMaxBackendFrameSide) return true;
    error = "bad frame size " + std::to_string(width) + "x" + std::to_string(height);
    return false;
}

}  // namespace sprig
