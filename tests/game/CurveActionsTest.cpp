// The two custom move actions: the thrown item's parabola and the defence ball's orbit.
#include <cmath>

#include "engine/actions/BasicActions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "Game/Utils/CurveMoveTo.h"
#include "Game/Utils/MoveOvalBy.h"
#include "support/EngineFixture.h"

namespace {

// Drives two interval actions and reads back where they put a node. Where a path is checked, the
// test binds the action with startWithTarget and passes progress from 0 to 1 straight to update,
// so the expected points depend on no clock. The last test instead runs the orbit on a scene,
// frame by frame. The two static builders supply the configurations, and the fixture's target node
// is shared by the path tests.
class CurveActionsTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        parent = sprig::Node::create();
        // This reference is given back by the release in TearDown, before the engine fixture
        // itself goes down.
        parent->retain();
        target = sprig::Node::create();
        // Z-order 5 is neither of the two values in ballOrbit, so a z-order read back as -1 or 0
        // must have been set by the action.
        parent->addChild(target, 5);
    }
    void TearDown() override {
        parent->release();
        EngineTest::TearDown();
    }

    // With dx = -400 * t, the path is x = 100 + dx and y = 1000 - 0.02 * dx * dx.
    static CurveMoveConfig throwConfig() {
        CurveMoveConfig c;
        c.startPosition = sprig::Vec2(100, 1000);
        c.xDistance = -400;
        c.curvature = -0.02f;
        return c;
    }

    // The ellipse spans x from 30 - 60 = -30 to 90 and y from 50 - 20 = 30 to 70. The zOrder pair
    // holds the value for the first half turn, then the value for the second.
    static OvalConfig ballOrbit(bool forward) {
        OvalConfig c;
        c.centerPosition = sprig::Vec2(30, 50);
        c.aLength = 60;
        c.bLength = 20;
        c.isForward = forward;
        c.zOrder = {-1, 0};
        return c;
    }

    sprig::Node* parent = nullptr;
    sprig::Node* target = nullptr;
};

TEST_F(CurveActionsTest, ConfigurationsStartEmpty) {
    const CurveMoveConfig curve;
    EXPECT_EQ(curve.startPosition, sprig::Vec2(0, 0));
    const OvalConfig oval;
    EXPECT_EQ(oval.centerPosition, sprig::Vec2(0, 0));
    EXPECT_EQ(oval.aLength, 0.0f);
    EXPECT_EQ(oval.bLength, 0.0f);
    EXPECT_FALSE(oval.isForward);
    EXPECT_EQ(oval.zOrder, std::make_pair(0, 0));
}

TEST_F(CurveActionsTest, CurveFollowsItsConfigurationOnly) {
    CurveMoveTo* curve = CurveMoveTo::create(3.0f, throwConfig());
    EXPECT_FLOAT_EQ(curve->getDuration(), 3.0f);
    target->setPosition(-999, -999);  // where it stood does not matter
    curve->startWithTarget(target);
    struct Point {
        float t, x, y;
    };
    // At t = 0.5, dx is -200, so y = 1000 - 0.02 * 40000 = 200. At t = 1, dx is -400, so y = 1000
    // - 0.02 * 160000 = -2200.
    const Point path[] = {{0, 100, 1000}, {0.5f, -100, 200}, {1, -300, -2200}};
    for (const Point& p : path) {
        curve->update(p.t);
        EXPECT_FLOAT_EQ(target->getPositionX(), p.x) << "t " << p.t;
        EXPECT_FLOAT_EQ(target->getPositionY(), p.y) << "t " << p.t;
    }
}

TEST_F(CurveActionsTest, CurveReverseAndCloneFollowTheSamePath) {
    CurveMoveTo* curve = CurveMoveTo::create(3.0f, throwConfig());
    sprig::Node* other = sprig::Node::create();
    parent->addChild(other);
    // reverse() is held to the same path as clone(): it does not run the throw backwards. Both
    // copies must match the source exactly, because the same configuration goes through the same
    // arithmetic.
    for (CurveMoveTo* copy : {curve->reverse(), curve->clone()}) {
        EXPECT_FLOAT_EQ(copy->getDuration(), 3.0f);
        curve->startWithTarget(target);
        copy->startWithTarget(other);
        for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            curve->update(t);
            copy->update(t);
            EXPECT_EQ(target->getPosition(), other->getPosition()) << "t " << t;
        }
    }
}

TEST_F(CurveActionsTest, CurveWithoutTargetDoesNothing) {
    // startWithTarget is left out on purpose, so update has no node to move and reaching SUCCEED
    // is the whole check.
    CurveMoveTo* curve = CurveMoveTo::create(3.0f, throwConfig());
    curve->update(0.5f);  // must not crash
    SUCCEED();
}

TEST_F(CurveActionsTest, OvalPointsInBothDirections) {
    struct Case {
        bool forward;
        float t, x, y;
    };
    // Both directions start at the right end, (30 + 60, 50), and meet at the left end after half a
    // turn. They differ in the sign of the sine: at t = 0.25 forward gives y = 50 + 20 and
    // backward gives 50 - 20.
    const Case cases[] = {
        {true, 0, 90, 50},      {true, 0.25f, 30, 70},   {true, 0.5f, -30, 50},
        {false, 0, 90, 50},     {false, 0.25f, 30, 30},  {false, 0.5f, -30, 50},
        {true, 0.75f, 30, 30},  {false, 0.75f, 30, 70},
    };
    for (const Case& c : cases) {
        MoveOvalBy* oval = MoveOvalBy::create(1.0f, ballOrbit(c.forward));
        oval->startWithTarget(target);
        oval->update(c.t);
        EXPECT_NEAR(target->getPositionX(), c.x, 1e-3) << "forward " << c.forward << " t " << c.t;
        EXPECT_NEAR(target->getPositionY(), c.y, 1e-3) << "forward " << c.forward << " t " << c.t;
    }
}

TEST_F(CurveActionsTest, OvalUsesTheGameConstantForAFullTurn) {
    MoveOvalBy* oval = MoveOvalBy::create(1.0f, ballOrbit(true));
    // The two getters return offsets from the centre: 60 here, where the node itself would stand
    // at x = 90.
    EXPECT_FLOAT_EQ(oval->getPositionXAtOval(0), 60);
    // 6.2831852 is slightly less than a full turn, so the sine is a tiny negative number, not
    // zero. EXPECT_FLOAT_EQ compares relative to the size of the values, so a more precise
    // constant for the turn would fail here.
    EXPECT_FLOAT_EQ(oval->getPositionYAtOval(1), static_cast<float>(20 * std::sin(6.2831852)));
}

TEST_F(CurveActionsTest, OvalSwitchesZOrderAfterHalfATurn) {
    MoveOvalBy* oval = MoveOvalBy::create(1.0f, ballOrbit(true));
    oval->startWithTarget(target);
    // Exactly 0.5 still belongs to the first half. The final step back to 0.2 shows that the
    // z-order is chosen from t on each update and not latched, which a repeated orbit depends on.
    const std::pair<float, int> steps[] = {{0, -1}, {0.3f, -1}, {0.5f, -1}, {0.5001f, 0}, {0.9f, 0}, {0.2f, -1}};
    for (const auto& [t, z] : steps) {
        oval->update(t);
        EXPECT_EQ(target->getLocalZOrder(), z) << "t " << t;
    }
}

TEST_F(CurveActionsTest, OvalReverseRunsTheOtherWayCloneTheSame) {
    MoveOvalBy* oval = MoveOvalBy::create(1.0f, ballOrbit(true));
    MoveOvalBy* back = oval->reverse();
    MoveOvalBy* same = oval->clone();
    EXPECT_FALSE(back->getConfig().isForward);
    EXPECT_TRUE(same->getConfig().isForward);
    EXPECT_FLOAT_EQ(back->getDuration(), 1.0f);
    EXPECT_EQ(back->getConfig().zOrder, std::make_pair(-1, 0));
    // At a quarter turn the offsets are 20 and -20. Only the direction is mirrored: the z-order
    // pair checked above keeps its order.
    EXPECT_FLOAT_EQ(back->getPositionYAtOval(0.25f), -oval->getPositionYAtOval(0.25f));
    EXPECT_FLOAT_EQ(same->getPositionYAtOval(0.25f), oval->getPositionYAtOval(0.25f));
    EXPECT_TRUE(oval->getConfig().isForward) << "the original is unchanged";
}

TEST_F(CurveActionsTest, OrbitRunsForeverOnAScene) {
    sprig::Scene* scene = sprig::Scene::create();
    runScene(scene);
    sprig::Node* ball = sprig::Node::create();
    scene->addChild(ball);
    ball->runAction(sprig::RepeatForever::create(MoveOvalBy::create(1.0f, ballOrbit(true))));
    step(1);  // first step at t = 0
    EXPECT_NEAR(ball->getPositionX(), 90, 1e-3);
    // 15 frames are a quarter of the one-second turn, so the ball stands at the top, (30, 50 +
    // 20), still with the first half's z-order.
    step(15);  // a quarter turn
    EXPECT_NEAR(ball->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(ball->getPositionY(), 70, 1e-3);
    EXPECT_EQ(ball->getLocalZOrder(), -1);
    step(60);  // one turn later: still going
    // The wider tolerance allows for a small timing slip at the restart. One frame is 6 degrees,
    // which near the top lowers y by only 20 * (1 - cos 6°), about 0.11.
    EXPECT_NEAR(ball->getPositionY(), 70, 0.5);
}

}  // namespace
