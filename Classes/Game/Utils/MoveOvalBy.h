#pragma once
// An elliptical orbit around a centre, with a depth effect: the target's z-order switches at half period.
// Used for the hero's defence ball.
#include <utility>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

struct OvalConfig {
    sprig::Vec2 centerPosition;
    float aLength = 0.0f;
    float bLength = 0.0f;
    bool isForward = false;
    std::pair<int, int> zOrder{0, 0};
};

class MoveOvalBy : public sprig::IntervalAction {
public:
    using sprig::IntervalAction::initWithDuration;

    static MoveOvalBy* create(float duration, const OvalConfig& config);
    bool initWithDuration(float duration, const OvalConfig& config);

    ~MoveOvalBy() override;
    MoveOvalBy* clone() const override;
    // The same orbit run the other way round.
    MoveOvalBy* reverse() const override;
    void startWithTarget(sprig::Node* target) override;
    void update(float t) override;

    float getPositionXAtOval(float t) const;
    float getPositionYAtOval(float t) const;
    const OvalConfig& getConfig() const { return config; }

protected:
    MoveOvalBy() = default;
    OvalConfig config;
};
