/*
 * Loads the game's atlases into the engine's sprite-frame cache and tells whether two of them are
 * there. Each loader hands over the four key parts before it adds any frames, so no screen depends
 * on another having done so.
 */
#include "Game/Utils/GameAtlases.h"

#include "BuildSettings.h"
#include "engine/assets/AtlasContainer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace GameAtlases {
namespace {

// The loader and the loaded test share this string: the texture is cached under the path given at
// loading, and a different spelling would make cached() miss it.
constexpr const char* kGameObjectTexture = "JumpGame/GameObject.pvr.ccz";
constexpr const char* kSettleLayerTexture = "JumpGame/SettleLayer.pvr.ccz";

// An atlas's frames are added in the call that caches its texture, so the texture tells.
bool cached(const char* texture) { return sprig::TextureCache::getInstance().getTextureForKey(texture) != nullptr; }

}  // namespace

void giveKeyToEngine() {
    sprig::AtlasKeyring::setKeyPart(0, BOP42_ATLAS_KEY0);
    sprig::AtlasKeyring::setKeyPart(1, BOP42_ATLAS_KEY1);
    sprig::AtlasKeyring::setKeyPart(2, BOP42_ATLAS_KEY2);
    sprig::AtlasKeyring::setKeyPart(3, BOP42_ATLAS_KEY3);
}

void loadGameObject() {
    giveKeyToEngine();
    sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/GameObject.plist", kGameObjectTexture);
}

bool gameObjectLoaded() { return cached(kGameObjectTexture); }

void loadSettleLayer() {
    giveKeyToEngine();
    sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/SettleLayer.plist", kSettleLayerTexture);
}

bool settleLayerLoaded() { return cached(kSettleLayerTexture); }

void loadGameUI() {
    giveKeyToEngine();
    sprig::SpriteFrameCache::getInstance().addSpriteFramesWithFile("JumpGame/GameUI.plist", "JumpGame/GameUI.pvr.ccz");
}

}  // namespace GameAtlases
