/*
 * Turns frame lists into named frames on a shared texture and keeps them for lookup by name.
 * Loading goes from the list to its texture, then to a size check, and only then to the frames, so
 * a failure at any of these steps adds no frames. Frames and parsed lists are stored apart:
 * dropping unused frames leaves the lists, and a later load can rebuild the frames without parsing
 * again.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/ArtDensity.h"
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
    auto parsed = parsedLists_.find(path);
    // Only a list that parsed is stored, so a damaged one is read again at the next call. A stored
    // list stays even if its texture then fails to load.
    if (parsed == parsedLists_.end()) {
        FrameList list;
        std::string error;
        if (!parseFrameList(files.getStringFromFile(path), list, error)) {
            Director::getInstance()->reportResourceError("ATLAS: " + path + ": " + error);
            return false;
        }
        parsed = parsedLists_.emplace(path, std::move(list)).first;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) return false;  // TextureCache reported it
    // The frames are placed in design units on a texture of the list's size; a copy at another density
    // must cover the same design size, or every frame would show a piece of its neighbour.
    const Size& listed = parsed->second.textureSize;
    // The comparison is in design units: a 2048x1024 texture at density 2 counts as 1024x512 and
    // fits a list made for 1024x512.
    if (texture->getContentSize() != listed) {
        const Size got = texture->getContentSize();
        Director::getInstance()->reportResourceError(
            "ATLAS: " + artDensityFileName(textureFile, texture->getDensity()) + " covers " +
            std::to_string(static_cast<int>(got.width)) + "x" + std::to_string(static_cast<int>(got.height)) +
            " design units, but " + path + " places its frames on " + std::to_string(static_cast<int>(listed.width)) +
            "x" + std::to_string(static_cast<int>(listed.height)));
        return false;
    }
    for (const FrameListEntry& e : parsed->second.frames) {
        // A frame with the same texture and rect is kept, so its pointer stays the same for those
        // who compare it. Otherwise the name gets a new frame, and sprites showing the old one
        // keep it through their own reference.
        auto known = frames_.find(e.name);
        if (known != frames_.end() && known->second->getTexture() == texture &&
            known->second->getRect() == e.rect)
            continue;
        SpriteFrame* frame = SpriteFrame::create(texture, e.rect, e.name, e.rotated, e.offset, e.sourceSize);
        if (frame) frames_[e.name] = frame;
    }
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
        // A count of 1 is the cache's own reference. Erasing returns the next position, so the
        // loop steps forward only when it keeps the entry.
        if (it->second->getReferenceCount() == 1) it = frames_.erase(it);
        else ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    parsedLists_.clear();
}

}  // namespace sprig
