#pragma once
// The wall-clock seconds source. The game seeds its random generator from it; a run started
// with a fixed seed replaces it so that the same input gives the same run.
#include <ctime>
#include <functional>

namespace sprig {

class WallClock {
public:
    static std::time_t seconds();
    static void setSource(std::function<std::time_t()> source);
    static void setFixed(std::time_t value);
    static void useSystem();
};

}  // namespace sprig
