/*
 * Moves a node along a parabola worked out afresh from the configuration at each step, so clone
 * needs only the duration and the configuration to repeat the path.
 */
#include "Game/Utils/CurveMoveTo.h"

#include "engine/scene/Node.h"

CurveMoveTo* CurveMoveTo::create(float duration, const CurveMoveConfig& config) {
    auto* action = new CurveMoveTo();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool CurveMoveTo::initWithDuration(float duration, const CurveMoveConfig& curve) {
    if (!sprig::IntervalAction::initWithDuration(duration)) return false;
    config = curve;
    return true;
}

CurveMoveTo::~CurveMoveTo() = default;

CurveMoveTo* CurveMoveTo::clone() const { return create(duration_, config); }

CurveMoveTo* CurveMoveTo::reverse() const { return clone(); }

void CurveMoveTo::startWithTarget(sprig::Node* target) { sprig::IntervalAction::startWithTarget(target); }

// The path depends only on the configuration, not on where the target stood at the start.
void CurveMoveTo::update(float t) {
    if (!target_) return;
    // With xDistance 100 and curvature -0.01, t = 0.5 gives dx = 50 and a vertical offset of 50 *
    // 50 * -0.01 = -25.
    const float dx = config.xDistance * t;
    target_->setPosition(config.startPosition + sprig::Vec2(dx, dx * dx * config.curvature));
}
