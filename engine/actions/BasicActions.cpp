/*
 * Each action records the node's state in startWithTarget() and computes the new state from that
 * start and the fraction t, so no error builds up from frame to frame. Sequence, Spawn and
 * EaseBounceOut drive their children through update() with a fraction they work out themselves,
 * while RepeatForever steps its child with real time. Containers retain their children and release
 * them in the destructor. A child may run a callback that stops the whole tree, so containers hold
 * a reference to themselves and check target_ again after such calls.
 */
#include "engine/actions/BasicActions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/scene/Node.h"

namespace sprig {
namespace {

// The factories return an action the caller does not own: it must be retained, or given to a
// container or manager that retains it, to outlive the autorelease.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float clamp01(float t) { return std::max(0.0f, std::min(1.0f, t)); }

}  // namespace

// --- MoveTo / MoveBy -------------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }
// The starting position is known only once the action runs, so there is no way back to compute
// here and the reverse is the same move.
MoveTo* MoveTo::reverse() const { return clone(); }
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // The position is set from the recorded start, not added to the current one, so two such moves
    // running on one node overwrite each other instead of adding up.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// --- ScaleTo ---------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }
ScaleTo* ScaleTo::reverse() const { return clone(); }
void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The start is read here rather than in create(), so an action late in a sequence begins from
    // the scale the earlier ones left.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

// --- RotateTo / RotateBy ---------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = degrees;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }
RotateTo* RotateTo::reverse() const { return clone(); }
void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The turn takes the shorter way round. From 350 to 10 the difference is -340, which becomes
    // +20, so the node ends at 370, the same direction as 10. Only one full turn is corrected, so
    // this holds for raw differences of up to 540 degrees either way.
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = end_ - start_;
    if (delta_ > 180.0f) delta_ -= 360.0f;
    if (delta_ < -180.0f) delta_ += 360.0f;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }
void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- FadeTo / DelayTime ----------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->end_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const { return create(duration_, end_); }
FadeTo* FadeTo::reverse() const { return clone(); }
void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    float value = static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
    // The value is clamped before the cast so that it fits a byte, and rounded: halfway from 255
    // to 0 is 127.5, which becomes 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::max(0.0f, std::min(255.0f, value)))));
}

// Nothing is applied to the node; the action only takes up time, which matters inside a Sequence.
DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return clone(); }

// --- Sequence --------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// Null entries are skipped. ends_ runs parallel to actions_ and holds the time at which each child
// ends, counted from the start of the sequence.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    float total = 0.0f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        // A child initialised with zero duration really holds FLT_EPSILON, and it counts as 0
        // here. A delay of 0.5, a call and a move of 1 give the ends 0.5, 0.5 and 1.5.
        total += a->getDuration() > FLT_EPSILON ? a->getDuration() : 0.0f;
        s->ends_.push_back(total);
    }
    s->initWithDuration(total);
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // Children carry their own running state, so the copy needs clones and can't share them.
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) copies.push_back((*it)->reverse());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current child can still be bound: earlier ones were stopped when they finished,
    // later ones have not started.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    IntervalAction::stop();
}

void Sequence::update(float t) {
    RefPtr<Sequence> keep(this);  // a call in the sequence may stop it and drop the last reference
    const float now = t * duration_;
    // One call can finish several children, so a long frame skips none. With ends 0.5, 0.5 and 1.5
    // and now at 0.6, the delay is completed, the call runs, and the move gets (0.6 - 0.5) / 1 =
    // 0.1. current_ moves only forward until the next start, so a fraction that goes back does not
    // reopen a finished child.
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!target_) return;
        if (!currentStarted_) {
            // The flag is set before the start so that a stop() arriving during it still reaches
            // this child.
            currentStarted_ = true;
            action->startWithTarget(target_);
        }
        const float start = current_ == 0 ? 0.0f : ends_[current_ - 1];
        const float end = ends_[current_];
        const bool last = current_ + 1 == actions_.size();
        // The second test closes the last child at fraction 1 even if rounding leaves now just
        // short of its end.
        if (now >= end || (last && t >= 1.0f)) {
            action->update(1.0f);
            if (!target_) return;  // the action ended the sequence (stopped the node's actions)
            action->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        const float d = end - start;
        action->update(d > 0.0f ? clamp01((now - start) / d) : 1.0f);
        return;
    }
}

// --- Spawn -----------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    s->finished_.assign(s->actions_.size(), false);
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// The copy is built by hand because create() takes an initializer list, which can't be filled from
// a vector at run time.
Spawn* Spawn::clone() const {
    auto* s = new Spawn();
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* c = a->clone();
        c->retain();
        s->actions_.push_back(c);
    }
    s->finished_.assign(s->actions_.size(), false);
    s->initWithDuration(duration_);
    return autoreleased(s);
}

Spawn* Spawn::reverse() const {
    auto* s = new Spawn();
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        r->retain();
        s->actions_.push_back(r);
    }
    s->finished_.assign(s->actions_.size(), false);
    s->initWithDuration(duration_);
    return autoreleased(s);
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // All children are bound at once, unlike in a Sequence, so each reads its starting state
    // before any of them has changed the node.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) if (!finished_[i]) actions_[i]->stop();
    IntervalAction::stop();
}

void Spawn::update(float t) {
    RefPtr<Spawn> keep(this);
    const float now = t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        // A callback in an earlier child may have stopped the group; the remaining children are
        // then left alone.
        if (!target_) return;
        const float d = actions_[i]->getDuration();
        // Each child runs on its own clock. With durations 1 and 2, t 0.5 means now is 1: the
        // first child is complete and the second is at 0.5. A child without duration completes on
        // the first update.
        const float local = d > FLT_EPSILON ? clamp01(now / d) : 1.0f;
        actions_[i]->update(local);
        if (local >= 1.0f) {
            // The flag keeps a finished child from being updated again, so a call in the group
            // runs once per start.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

// --- RepeatForever ---------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(IntervalAction* action) {
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    r->initWithDuration(action->getDuration());
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(inner_->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    IntervalAction::stop();
}

// This override never advances the action's own elapsed_, so the inherited isDone() stays false
// and the loop ends only when it is stopped.
void RepeatForever::step(float dt) {
    RefPtr<RepeatForever> keep(this);
    inner_->step(dt);
    if (!target_) return;
    if (inner_->isDone()) {
        const float d = std::max(inner_->getDuration(), FLT_EPSILON);
        // The time past the end is carried into the next round to keep the rhythm. With duration
        // 1, an elapsed time of 1.2 restarts the child at 0.2.
        float overshoot = inner_->getElapsed() - inner_->getDuration();
        // Whole rounds that were missed are dropped: with duration 0.5 and an overshoot of 1.2,
        // the child restarts at 0.2.
        if (overshoot > d) overshoot = std::fmod(overshoot, d);
        inner_->startWithTarget(target_);
        // A freshly started action ignores the dt of its first step, so this empty step uses that
        // up and the overshoot below counts.
        inner_->step(0.0f);
        if (!target_) return;
        inner_->step(overshoot);
    }
}

// --- EaseBounceOut ---------------------------------------------------------------------------------

EaseBounceOut* EaseBounceOut::create(IntervalAction* action) {
    auto* e = new EaseBounceOut();
    e->inner_ = action;
    action->retain();
    e->initWithDuration(action->getDuration());
    return autoreleased(e);
}

EaseBounceOut::~EaseBounceOut() {
    if (inner_) inner_->release();
}

// Four parabolas meet at the value 1, with low points between them at 0.75, 0.9375 and 0.984375.
// For t 0.5 the second one applies: 0.5 - 1.5 / 2.75 is about -0.0455, which gives about 0.7656.
float EaseBounceOut::bounceTime(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }
// The reversed child gets the same curve; the bounce itself is not played backwards and still
// comes at the end.
IntervalAction* EaseBounceOut::reverse() const { return create(inner_->reverse()); }

void EaseBounceOut::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseBounceOut::stop() {
    inner_->stop();
    IntervalAction::stop();
}

// The child's fraction goes up and down during the bounces, and the end is passed as exactly 1 so
// that rounding in the curve can't leave it short.
void EaseBounceOut::update(float t) { inner_->update(t >= 1.0f ? 1.0f : bounceTime(t)); }

// --- CallFunc --------------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* c = new CallFunc();
    c->function_ = std::move(function);
    return autoreleased(c);
}
// The copy holds its own function object, but pointers captured in it still refer to the same
// objects.
CallFunc* CallFunc::clone() const { return create(function_); }
CallFunc* CallFunc::reverse() const { return clone(); }
void CallFunc::update(float) {
    // An empty function is allowed and does nothing; calling it would throw.
    if (!function_) return;
    RefPtr<CallFunc> keep(this);  // the call may end the action that holds this one
    function_();
}

}  // namespace sprig
