#pragma once
// Actions change a node over time. The engine steps every running action once per frame, whatever the
// game's own pause flags, as long as its node is in the running scene.
#include "engine/base/Ref.h"

namespace sprig {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual bool isDone() const;
    // Binds the action to its node; called when the action starts running.
    virtual void startWithTarget(Node* target);
    // Unbinds it; the target is null afterwards.
    virtual void stop();
    // Advances by dt seconds (called by the action manager once per frame).
    virtual void step(float dt);
    // Applies the action at fraction t of its duration, 0 to 1 (the step operation of game actions).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float duration_ = 0.0f;
};

// The public base for actions with a duration, the engine's own and the game's.
class IntervalAction : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    float getElapsed() const { return elapsed_; }
    IntervalAction* clone() const override = 0;
    IntervalAction* reverse() const override = 0;

protected:
    float elapsed_ = 0.0f;
    bool firstTick_ = true;
};

// Actions that happen at once (a call, a jump to a state); duration 0.
class InstantAction : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    InstantAction* clone() const override = 0;
    InstantAction* reverse() const override = 0;

protected:
    bool done_ = false;
};

}  // namespace sprig
