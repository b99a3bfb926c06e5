#include "App/AppAssets.h"

#include "Game/Utils/GameAtlases.h"
#include "engine/app/AssetArrival.h"
#include "engine/app/Director.h"
#include "engine/scene/TextureCache.h"

namespace {

// Each list names every file of its set once, so what is loaded is what is waited for.
#define BOP42_TITLE_PICTURES "JumpGame/bg.png", "JumpGame/light.png", "JumpGame/sliderTrack.png", \
                             "JumpGame/sliderProgress.png", "JumpGame/sliderThumb.png"
#define BOP42_PLAY_PICTURES "JumpGame/bg0.png", "JumpGame/bg1.png", "JumpGame/bg2.png", \
                            "JumpGame/accelerateTip.png", "JumpGame/arrowKeyTip.png"

constexpr const char* kTitlePictures[] = {BOP42_TITLE_PICTURES};
constexpr const char* kPlayPictures[] = {BOP42_PLAY_PICTURES};

bool loaded(std::size_t errorsBefore) { return sprig::Director::getInstance()->getResourceErrors().size() == errorsBefore; }

}  // namespace

namespace AppAssets {

bool loadTitle() {
    const std::size_t before = sprig::Director::getInstance()->getResourceErrors().size();
    GameAtlases::loadGameUI();
    sprig::TextureCache& textures = sprig::TextureCache::getInstance();
    for (const char* picture : kTitlePictures) textures.addImage(picture);
    return loaded(before);
}

float playArrival() {
    return sprig::assetsArrival({"JumpGame/GameObject.plist", "JumpGame/GameObject.pvr.ccz",
                                 "JumpGame/SettleLayer.plist", "JumpGame/SettleLayer.pvr.ccz", BOP42_PLAY_PICTURES});
}

bool loadPlay() {
    const std::size_t before = sprig::Director::getInstance()->getResourceErrors().size();
    GameAtlases::loadGameObject();
    GameAtlases::loadSettleLayer();
    sprig::TextureCache& textures = sprig::TextureCache::getInstance();
    for (const char* picture : kPlayPictures) textures.addImage(picture);
    return loaded(before);
}

}  // namespace AppAssets
