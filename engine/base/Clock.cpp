/*
 * Answers the time from one replaceable function kept in a function-local static, and falls back
 * to the system clock while that function is empty.
 */
#include "engine/base/Clock.h"

namespace sprig {
namespace {
std::function<std::time_t()>& source() {
    static std::function<std::time_t()> s;
    return s;
}
}  // namespace

std::time_t WallClock::seconds() { return source() ? source()() : std::time(nullptr); }
void WallClock::setSource(std::function<std::time_t()> s) { source() = std::move(s); }
void WallClock::setFixed(std::time_t value) { source() = [value] { return value; }; }
void WallClock::useSystem() { source() = nullptr; }

}  // namespace sprig
