#include "engine/scene/ArtDensity.h"

#include <cmath>

namespace sprig {

namespace {
constexpr float kSlack = 1.05f;  // a density serves frames up to 5% larger than itself
}

int fittingArtDensity(float pixelsPerUnit, int highest) {
    if (highest < 1) highest = 1;
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) return 1;
    for (int density = 1; density < highest; ++density)
        if (pixelsPerUnit <= density * kSlack) return density;
    return highest;
}

std::string artDensityFileName(const std::string& name, int density) {
    if (density <= 1) return name;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // The first dot of the file's own name: "GameUI.pvr.ccz" keeps its double extension whole.
    std::size_t dot = name.find('.', base);
    if (dot == std::string::npos || dot == base) dot = name.size();
    return name.substr(0, dot) + "@" + std::to_string(density) + "x" + name.substr(dot);
}

}  // namespace sprig
