#include "Game/Utils/GameAtlases.h"

#include "BuildSettings.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/scene/SpriteFrameCache.h"

namespace GameAtlases {

void giveKeyToEngine() {
    sprig::AtlasKeyring::setKeyPart(0, BOP42_ATLAS_KEY0);
    sprig::AtlasKeyring::setKeyPart(1, BOP42_ATLAS_KEY1);
    sprig::AtlasKeyring::setKeyPart(2, BOP42_ATLAS_KEY2);
    sprig::AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3);
}

void loadGameObject() {
    giveKeyToEngine();
    sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/GameObject.plist",
                                                                   "JumpGame/GameObject.pvr.ccz");
}

void loadSettleLayer() {
    giveKeyToEngine();
    sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/SettleLayer.plist",
                                                                   "JumpGame/SettleLayer.pvr.ccz");
}

void loadGameUI() {
    giveKeyToEngine();
    sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/GameUI.plist", "JumpGame/GameUI.pvr.ccz");
}

}  // namespace GameAtlases
