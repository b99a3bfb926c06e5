#include "engine/scene/SpriteFrameCache.h"

#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/assets/FrameList.h"
#include "engine/base/Log.h"
#include "engine/scene/TextureCache.h"

namespace sprig {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(plist);
    if (path.empty()) {
        Director::getInstance()->reportResourceError("ATLAS: frame list " + plist + " not found in the search paths");
        return false;
    }
    std::string xml = files.getStringFromFile(path);
    FrameList list;
    std::string error;
    if (!parseFrameList(xml, list, error)) {
        Director::getInstance()->reportResourceError("ATLAS: " + path + ": " + error);
        return false;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) return false;  // TextureCache reported it
    for (const FrameListEntry& e : list.frames) {
        SpriteFrame* frame = SpriteFrame::create(texture, e.rect, e.name, e.rotated, e.offset, e.sourceSize);
        if (frame) frames_[e.name] = frame;
    }
    loadedLists_[plist] = true;
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getReferenceCount() == 1) it = frames_.erase(it);
        else ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() { frames_.clear(); }

}  // namespace sprig
