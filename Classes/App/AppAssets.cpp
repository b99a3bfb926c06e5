/*
 * Loads the game's atlases and whole pictures in two sets and reports whether each call went
 * through without a new error. Success is judged by the director's list of resource errors: a call
 * that leaves its length unchanged has succeeded, whatever was recorded earlier. The second set is
 * addressed by number, and loading it whole, checking it and loading it file by file share that
 * numbering.
 */
#include "App/AppAssets.h"

#include <iterator>

#include "Game/Utils/GameAtlases.h"
#include "engine/app/AssetArrival.h"
#include "engine/app/Director.h"
#include "engine/scene/TextureCache.h"

namespace {

// Each list names every file of its set once, so what is loaded is what is waited for.
#define BOP42_TITLE_PICTURES "JumpGame/bg.png", "JumpGame/light.png", "JumpGame/sliderTrack.png", \
                             "JumpGame/sliderProgress.png", "JumpGame/sliderThumb.png"
// A macro rather than just an array, because playArrival() splices the names into a longer braced
// list after the atlas files.
#define BOP42_PLAY_PICTURES "JumpGame/bg0.png", "JumpGame/bg1.png", "JumpGame/bg2.png", \
                            "JumpGame/accelerateTip.png", "JumpGame/arrowKeyTip.png"

constexpr const char* kTitlePictures[] = {BOP42_TITLE_PICTURES};
constexpr const char* kPlayPictures[] = {BOP42_PLAY_PICTURES};

// The caller reads the count before its first load: 3 before and 3 after is success, 3 before and
// 4 after is failure.
bool loaded(std::size_t errorsBefore) { return sprig::Director::getInstance()->getResourceErrors().size() == errorsBefore; }

// The play files by number: the two atlases first (the tutorial and the game draw from them before any
// of the pictures), then the pictures.
constexpr int kPlayFileCount = 2 + static_cast<int>(std::size(kPlayPictures));

// With five pictures the numbers run from 0 to 6: 2 is bg0.png and 6 is arrowKeyTip.png. There is
// no range check, so callers stay below kPlayFileCount.
void loadOne(int index) {
    if (index == 0) GameAtlases::loadGameObject();
    else if (index == 1) GameAtlases::loadSettleLayer();
    else sprig::TextureCache::getInstance().addImage(kPlayPictures[index - 2]);
}

// Must number the files exactly as loadOne() does, or the cursor would skip the wrong one.
bool isLoaded(int index) {
    if (index == 0) return GameAtlases::gameObjectLoaded();
    if (index == 1) return GameAtlases::settleLayerLoaded();
    return sprig::TextureCache::getInstance().getTextureForKey(kPlayPictures[index - 2]) != nullptr;
}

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
    for (int i = 0; i < kPlayFileCount; ++i) loadOne(i);
    return loaded(before);
}

bool playFilesLoaded() {
    for (int i = 0; i < kPlayFileCount; ++i)
        if (!isLoaded(i)) return false;
    return true;
}

bool loadNextPlayFile(int& next) {
    // A negative cursor would index before the start of kPlayPictures.
    if (next < 0) next = 0;
    while (next < kPlayFileCount && isLoaded(next)) ++next;
    if (next >= kPlayFileCount) return false;
    // The cursor moves on before the result is known, so true means a file was tried;
    // playFilesLoaded() tells whether it is there.
    loadOne(next++);
    return true;
}

}  // namespace AppAssets
