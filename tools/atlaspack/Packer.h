#pragma once
// Places the frames of one atlas on a texture: no rotation, a gap between frames, the texture of
// least area (up to the limit) that holds them all: a power-of-two width and a height in steps of 8.
// Every backend samples atlases clamped and without mipmaps, so the height need not be a power of two,
// and the texture memory is the frames' own, not up to twice that.
#include <string>
#include <vector>

namespace bop42tools {

struct PackItem {
    int width = 0;
    int height = 0;
    int x = 0;  // set by packFrames, texture pixels from the top-left corner
    int y = 0;
};

struct PackResult {
    int width = 0;
    int height = 0;
};

// False with `error` set when the frames do not fit into maxSide x maxSide.
bool packFrames(std::vector<PackItem>& items, int padding, int maxSide, PackResult& result, std::string& error);

}  // namespace bop42tools
