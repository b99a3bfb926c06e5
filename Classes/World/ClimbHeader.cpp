#include "World/ClimbHeader.h"

#include "App/GameVersion.h"
#include "Game/Climb/ClimbRecording.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Utils/GameGlobal.h"

namespace {

// The climb's setup as its game scene holds it (with its carry filled in); a default one when the
// scene is gone.
ClimbSetup currentSetup() {
    if (GameMainLayer* main = Singleton<GameGlobal>::instance()->mainLayer) return main->getClimbSetup();
    return ClimbSetup();
}

}  // namespace

std::string climbVersion() { return gameVersion(); }

long long climbSeed() { return currentSetup().seed; }

std::string climbHeader() { return climbHeaderText(currentSetup()); }
