#include "App/GameVersion.h"

#include "GameVersionDigest.h"  // generated into the build's generated/ folder

const std::string& gameVersion() {
    static const std::string version = BOP42_GAME_VERSION;
    return version;
}
