#include "App/AppAssets.h"

#include "Game/Utils/GameAtlases.h"
#include "engine/app/Director.h"
#include "engine/scene/TextureCache.h"

namespace {

// The pictures used whole (not from an atlas), by every screen.
constexpr const char* kPictures[] = {
    "JumpGame/bg.png",          "JumpGame/light.png",         "JumpGame/bg0.png",
    "JumpGame/bg1.png",         "JumpGame/bg2.png",           "JumpGame/accelerateTip.png",
    "JumpGame/sliderTrack.png", "JumpGame/sliderProgress.png", "JumpGame/sliderThumb.png",
    "JumpGame/arrowKeyTip.png",
};

}  // namespace

namespace AppAssets {

bool loadAll() {
    sprig::Director* director = sprig::Director::getInstance();
    const std::size_t before = director->getResourceErrors().size();
    GameAtlases::loadGameUI();
    GameAtlases::loadGameObject();
    GameAtlases::loadSettleLayer();
    sprig::TextureCache& textures = sprig::TextureCache::getInstance();
    for (const char* picture : kPictures) textures.addImage(picture);
    return director->getResourceErrors().size() == before;
}

}  // namespace AppAssets
