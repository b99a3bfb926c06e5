/*
 * The action maps its elapsed fraction to a frame index across all loops and hands that frame to
 * the sprite only when the index changes. It holds a reference to the animation for its whole
 * life.
 */
#include "engine/actions/Animate.h"

#include <algorithm>

#include "engine/scene/Sprite.h"

namespace sprig {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    a->initWithDuration(animation->getDuration());
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (animation_) animation_->release();
}

Animate* Animate::clone() const { return create(animation_); }
Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
    return create(Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(), animation_->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // No index equals -1, so a restarted action sets its first frame again.
    lastIndex_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const std::size_t perLoop = frames.size();
    const std::size_t total = perLoop * animation_->getLoops();
    // With 4 frames and 2 loops, total is 8: t 0.6 gives 4, which is frame 0 of the second loop.
    // At t 1 the product is 8, so the minimum holds it at 7, the last frame.
    std::size_t index = std::min(total - 1, static_cast<std::size_t>(t * static_cast<float>(total)));
    index %= perLoop;
    if (static_cast<int>(index) == lastIndex_) return;
    lastIndex_ = static_cast<int>(index);
    sprite->setSpriteFrame(frames[index]);
}

}  // namespace sprig
