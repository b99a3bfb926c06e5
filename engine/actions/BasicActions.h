/*
 * Declares the actions that change a node over time, and the containers that combine them. The
 * simple ones keep a start value beside an end or a delta, so a frame's value can be worked out
 * from the progress t passed to update(). Sequence, Spawn, RepeatForever and EaseBounceOut hold
 * raw pointers to other actions, so they declare destructors and override stop() as well as
 * startWithTarget(). clone() and reverse() are const: they hand back an action and leave the one
 * they are called on as it is.
 */
#pragma once
// The engine's ready-made interval actions. Each create() returns an autoreleased action.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace sprig {

// Keeps an absolute destination, so where the node ends does not depend on where it stood at the
// start.
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;  // a move to has no natural reverse: the same move
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, end_;
};

// Keeps an offset instead of a destination. An offset can be negated without knowing the start,
// which gives this move a real reverse.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_, delta_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The axes are held apart so that the one-scale and two-scale forms of create() can share the
    // same state; 1 is the unscaled size.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Turns to an angle by the shorter way round.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The turn is kept beside the two angles because end minus start is not always the shorter
    // way: from 350 to 10 degrees that is -340, while the shorter turn is +20.
    float start_ = 0, end_ = 0, delta_ = 0;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;  // the same turn the other way
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float start_ = 0, delta_ = 0;
};

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Unsigned bytes hold the two ends but not the change between them: fading from 255 to 0 is a
    // change of -255, which needs a signed, wider type.
    std::uint8_t start_ = 255, end_ = 255;
};

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    // Nothing to change on the target; the duration alone matters, as a gap between the actions of
    // a Sequence.
    void update(float) override {}
};

// Runs its actions one after the other.
class Sequence : public IntervalAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // A vector of raw pointers does not let go of what they point to when it is destroyed, so that
    // falls to this destructor.
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> actions_;
    // Shares its index with actions_. Durations of 1, 2 and 0.5 give 1, 3 and 3.5, so an action
    // begins where the entry before it ends, and the first begins at 0.
    std::vector<float> ends_;   // cumulative end time of each action
    std::size_t current_ = 0;   // the action now running
    // The index alone cannot tell an action that is waiting from one under way: current_ is 0 both
    // before and during the first.
    bool currentStarted_ = false;
};

// Runs its actions at the same time; it lasts as long as the longest.
class Spawn : public IntervalAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> actions_;
    // One flag for each entry of actions_, since an action shorter than the longest ends while the
    // others still run.
    std::vector<bool> finished_;
};

class RepeatForever : public IntervalAction {
public:
    static RepeatForever* create(IntervalAction* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Never done, so it runs until it is stopped from outside; code that waits for it to finish
    // would wait for good.
    bool isDone() const override { return false; }

protected:
    IntervalAction* inner_ = nullptr;
};

// Eases its inner action so that it lands with decaying bounces.
class EaseBounceOut : public IntervalAction {
public:
    static EaseBounceOut* create(IntervalAction* action);
    // Static and dependent on t alone, so the curve can be used without building an action.
    static float bounceTime(float t);
    ~EaseBounceOut() override;
    EaseBounceOut* clone() const override;
    // Returns the base type, unlike the other reverse() methods here, so the result need not be an
    // EaseBounceOut.
    IntervalAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    IntervalAction* inner_ = nullptr;
};

class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

protected:
    // Keeps its captures alive as long as the action holds it, but a captured raw pointer is not
    // retained: the object behind it must still exist when the call comes.
    std::function<void()> function_;
};

}  // namespace sprig
