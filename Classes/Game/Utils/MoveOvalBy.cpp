/*
 * Places its target on an ellipse as the progress t runs from 0 to 1, one full turn per run. Each
 * update computes the position afresh from the configured centre, so where the target stood before
 * has no effect and no error builds up. The action holds its own copy of the config, from which
 * clone() and reverse() make new actions.
 */
#include "Game/Utils/MoveOvalBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace {
constexpr double kFullTurn = 6.2831852;
}

MoveOvalBy* MoveOvalBy::create(float duration, const OvalConfig& config) {
    auto* action = new MoveOvalBy();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool MoveOvalBy::initWithDuration(float duration, const OvalConfig& oval) {
    if (!sprig::IntervalAction::initWithDuration(duration)) return false;
    config = oval;
    return true;
}

MoveOvalBy::~MoveOvalBy() = default;

MoveOvalBy* MoveOvalBy::clone() const { return create(duration_, config); }

MoveOvalBy* MoveOvalBy::reverse() const {
    OvalConfig turned = config;
    turned.isForward = !config.isForward;
    return create(duration_, turned);
}

void MoveOvalBy::startWithTarget(sprig::Node* target) { sprig::IntervalAction::startWithTarget(target); }

float MoveOvalBy::getPositionXAtOval(float t) const {
    const double u = config.isForward ? t : 1.0 - t;
    return static_cast<float>(config.aLength * std::cos(kFullTurn * u));
}

float MoveOvalBy::getPositionYAtOval(float t) const {
    // With bLength 50, t = 0.25 gives about +50 forward and, through u = 0.75, about -50 backward;
    // x matches in both directions, so both start at the right-hand end.
    const double u = config.isForward ? t : 1.0 - t;
    return static_cast<float>(config.bLength * std::sin(kFullTurn * u));
}

// Forward, the first half of the turn is the upper arc: there the target takes the first z-order.
void MoveOvalBy::update(float t) {
    if (!target_) return;
    target_->setPosition(config.centerPosition + sprig::Vec2(getPositionXAtOval(t), getPositionYAtOval(t)));
    target_->setLocalZOrder(t <= 0.5f ? config.zOrder.first : config.zOrder.second);
}
