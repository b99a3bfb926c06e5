/*
 * An animation holds a list of frames with one delay and a loop count, fixed once its factory has
 * built it. The cache maps names to such animations, so that code can look one up instead of
 * building it again.
 */
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace sprig {

// Frames shown one after the other, `delayPerUnit` seconds each, `loops` times.
class Animation : public Ref {
public:
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);
    ~Animation() override;
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    unsigned int getLoops() const { return loops_; }
    // Covers all loops: 4 frames at 0.1 s, looped twice, last 0.8 s.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size() * loops_); }

private:
    Animation() = default;
    std::vector<SpriteFrame*> frames_;  // retained
    float delayPerUnit_ = 0;
    unsigned int loops_ = 1;
};

class AnimationCache {
public:
    static AnimationCache& getInstance();
    void addAnimation(Animation* animation, const std::string& name);
    // Null when the name is unknown. The pointer carries no reference of its own for the caller.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void clear();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace sprig
