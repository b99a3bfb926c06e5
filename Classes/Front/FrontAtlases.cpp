#include "Front/FrontAtlases.h"

#include "BuildSettings.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/scene/SpriteFrameCache.h"

void loadFrontAtlases(bool withGameObjects) {
    sprig::AtlasKeyring::setKeyPart(0, BOP42_ATLAS_KEY0);
    sprig::AtlasKeyring::setKeyPart(1, BOP42_ATLAS_KEY1);
    sprig::AtlasKeyring::setKeyPart(2, BOP42_ATLAS_KEY2);
    sprig::AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3);
    sprig::SpriteFrameCache& cache = sprig::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("JumpGame/GameUI.plist", "JumpGame/GameUI.pvr.ccz");
    if (withGameObjects) cache.addSpriteFramesWithFile("JumpGame/GameObject.plist", "JumpGame/GameObject.pvr.ccz");
}
