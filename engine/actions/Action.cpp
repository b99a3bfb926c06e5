/*
 * These are the base steps of an action's life: startWithTarget() binds it, step() turns elapsed
 * time into a fraction for update(), isDone() reports the end and stop() unbinds it.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cfloat>

namespace sprig {

// An action that doesn't override this ends after a single step.
bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

bool IntervalAction::initWithDuration(float duration) {
    // A zero duration would divide by zero; such an action completes on its first step.
    duration_ = duration > FLT_EPSILON ? duration : FLT_EPSILON;
    elapsed_ = 0.0f;
    firstTick_ = true;
    return true;
}

bool IntervalAction::isDone() const { return elapsed_ >= duration_; }

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
    firstTick_ = true;
}

void IntervalAction::step(float dt) {
    // The first step ignores dt, so an action begins at fraction 0 however long the previous frame
    // took. With duration 1 and dt 0.5 the fractions are 0, 0.5 and 1.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = duration_ <= FLT_EPSILON ? duration_ : 0.0f;
    } else {
        elapsed_ += dt;
    }
    float t = std::max(0.0f, std::min(1.0f, elapsed_ / std::max(duration_, FLT_EPSILON)));
    update(t);
}

void InstantAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void InstantAction::step(float) {
    done_ = true;
    update(1.0f);
}

}  // namespace sprig
