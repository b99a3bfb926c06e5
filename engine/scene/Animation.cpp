/*
 * Builds animations that share ownership of their sprite frames, and keeps animations by name in
 * one process-wide cache.
 */
#include "engine/scene/Animation.h"

namespace sprig {

// Null frames are skipped and so add nothing to the duration. Zero loops count as one. The result
// is autoreleased: a caller that keeps it must retain it.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned int loops) {
    auto* a = new Animation();
    for (SpriteFrame* f : frames) {
        if (!f) continue;
        f->retain();
        a->frames_.push_back(f);
    }
    a->delayPerUnit_ = delay;
    a->loops_ = loops == 0 ? 1 : loops;
    a->autorelease();
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_) f->release();
}

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A name already in use gets the new animation; a null one leaves the entry as it was.
    if (animation) animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }
void AnimationCache::clear() { animations_.clear(); }

}  // namespace sprig
