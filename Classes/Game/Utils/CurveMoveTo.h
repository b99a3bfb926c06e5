#pragma once
// A parabolic path: the horizontal offset grows linearly with t, the vertical one with its square.
// Used for help items thrown off the hero.
#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

struct CurveMoveConfig {
    sprig::Vec2 startPosition;
    float xDistance = 0.0f;
    float curvature = 0.0f;
};

class CurveMoveTo : public sprig::IntervalAction {
public:
    using sprig::IntervalAction::initWithDuration;

    static CurveMoveTo* create(float duration, const CurveMoveConfig& config);
    bool initWithDuration(float duration, const CurveMoveConfig& config);

    ~CurveMoveTo() override;
    CurveMoveTo* clone() const override;
    // The curve is not turned round: the same path as clone().
    CurveMoveTo* reverse() const override;
    void startWithTarget(sprig::Node* target) override;
    void update(float t) override;

    const CurveMoveConfig& getConfig() const { return config; }

protected:
    CurveMoveTo() = default;
    CurveMoveConfig config;
};
