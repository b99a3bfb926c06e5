#include "World/ClimbHeader.h"

#include "QoCCUtility/QoCCUtility.h"
#include "engine/base/Clock.h"

std::string climbVersion() { return qo::QoCCUtility::getBundleVersion(); }

long long climbSeed() { return static_cast<long long>(sprig::WallClock::seconds()); }

std::string climbHeader() {
    return "# seed " + std::to_string(climbSeed()) + "\n# version " + climbVersion() + "\n";
}
