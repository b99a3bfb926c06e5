#pragma once
#include "engine/actions/Action.h"
#include "engine/scene/Animation.h"

namespace sprig {

// Shows an animation's frames on a sprite; the sprite keeps the last frame at the end.
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }

private:
    Animation* animation_ = nullptr;
    int lastIndex_ = -1;
};

}  // namespace sprig
