#pragma once
// Every atlas frame loaded so far, by name. Lookups take a string_view so that asking for a frame
// every tick costs no allocation.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/assets/FrameList.h"
#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace sprig {

struct StringViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads a frame list and its texture (both resolved through the search paths). A frame list that is
    // missing or damaged, or a texture that cannot be read, is a resource error naming the file; false.
    // Each list is read and parsed once; asking again only puts back frames that have been dropped.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    bool hasFrame(std::string_view name) const { return getSpriteFrameByName(name) != nullptr; }
    // Drops frames that nothing but the cache uses.
    void removeUnusedSpriteFrames();
    // Drops every frame and every parsed list.
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>, StringViewHash, std::equal_to<>> frames_;
    std::unordered_map<std::string, FrameList> parsedLists_;  // by full path
};

}  // namespace sprig
