#pragma once
// The game's pictures ship in copies drawn at 1, 2 or 3 texture pixels per design unit ("densities"),
// all rendered from the same sources. Frame lists and layout are in design units whatever the copy,
// so only the sharpness of the art changes with it, never a position, a size, a hit test or a dump.
//
// One copy is chosen at start from the frame's pixels per design unit: the smallest density that is
// at least that scale, so art is shrunk a little (which stays sharp) rather than magnified (which
// blurs every outline). A frame at most 5% larger than a density still takes it: that much
// magnification moves an edge by less than a fifth of a pixel, and the next copy costs four to nine
// times the texture memory. A picture without a copy at the chosen density (soft skies and glows
// ship at 1x only) is taken at the highest density below it that it has.
#include <string>

namespace sprig {

constexpr int kMaxArtDensity = 3;

// 1..highest for a frame showing `pixelsPerUnit` frame pixels per design unit (any value; a bad
// one gives 1).
int fittingArtDensity(float pixelsPerUnit, int highest = kMaxArtDensity);

// The file of a picture's copy at a density: "JumpGame/GameUI.pvr.ccz" at 2 is
// "JumpGame/GameUI@2x.pvr.ccz"; density 1 is the name itself.
std::string artDensityFileName(const std::string& name, int density);

}  // namespace sprig
