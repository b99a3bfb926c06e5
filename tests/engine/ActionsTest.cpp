/*
 * Runs the engine's actions on a node in whole frames of 1/60 s and checks what they leave behind.
 * An action's first step only puts it at time zero, so 1 + n steps let n/60 s pass. The fixture
 * sets up a running scene with one node; its tests attach an action, step, and read the node, the
 * calls made or the number of running actions. The bounce curve is checked directly, without a
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace sprig;

namespace {

class ActionsTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        runScene(scene);
    }
    Scene* scene = nullptr;
    // Holds no reference: a test that takes the node out of the scene must keep its own.
    Node* node = nullptr;
};

TEST(EaseBounceOut, KnownPoints) {
    // The points fit 7.5625 t² up to 1/2.75, so 0.2 gives 0.3025; 0.5 lies on the next arc, 7.5625
    // (0.5 - 1.5/2.75)² + 0.75 = 0.765625.
    struct Case { float t, expected; } cases[] = {
        {0.0f, 0.0f}, {0.2f, 0.3025f}, {1.0f / 2.75f, 1.0f} /* first touch of the ground */, {0.5f, 0.765625f}, {0.8f, 0.94f}, {1.0f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(EaseBounceOut::bounceTime(c.t), c.expected, 2e-3f) << c.t;
}

TEST_F(ActionsTest, FirstStepAtZeroThenAdvancesByFrames) {
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(0.2f, Vec2(120, 60)));
    step();  // t = 0
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    step(6);  // 6/60 s = half of 0.2 s
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3f);
    step(6);
    EXPECT_NEAR(node->getPositionX(), 120.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RotateByReverseUndoesTheTurn) {
    node->setRotation(10);
    auto* by = RotateBy::create(0.1f, 40);
    node->runAction(Sequence::create({by, by->reverse()}));
    // Six frames after the zero step end the first turn at 10 + 40; the reverse then takes the 40
    // off again.
    step(1 + 6);
    EXPECT_NEAR(node->getRotation(), 50.0f, 1e-3f);
    step(6);
    EXPECT_NEAR(node->getRotation(), 10.0f, 1e-3f);
}

TEST_F(ActionsTest, RotateToTakesTheShorterWay) {
    node->setRotation(0);
    node->runAction(RotateTo::create(3.0f, -180));
    // Both ways to -180 are equally long; halfway through, -90 rather than 90 shows that the tie
    // keeps the target's sign.
    step(1 + 90);
    EXPECT_NEAR(node->getRotation(), -90.0f, 1e-2f);
}

TEST_F(ActionsTest, SequenceCallsEachStepOnceAtItsBoundary) {
    std::vector<int> calls;
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back(1); }),
                                      DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back(2); })}));
    // Six steps reach only 5/60 s, short of the 0.1 s boundary; the seventh lands on it.
    step(6);
    EXPECT_TRUE(calls.empty());
    step(1);
    EXPECT_EQ(calls, std::vector<int>{1});
    step(5);
    EXPECT_EQ(calls, std::vector<int>{1});
    step(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    step(10);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ActionsTest, CallOnlySequenceRunsOnTheNextFrame) {
    int calls = 0;
    node->runAction(Sequence::create({CallFunc::create([&] { ++calls; })}));
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsTheLongest) {
    node->runAction(Spawn::create({MoveTo::create(0.1f, Vec2(60, 0)), ScaleTo::create(0.2f, 2.0f)}));
    step(1 + 6);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3f);
    EXPECT_NEAR(node->getScale(), 1.5f, 1e-3f);
    step(6);
    EXPECT_NEAR(node->getScale(), 2.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverRestartsWithoutLosingTime) {
    int loops = 0;
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++loops; })})));
    step(1 + 30);
    EXPECT_EQ(loops, 1);
    step(30);
    EXPECT_EQ(loops, 2);
    // 360 frames are 6 s, or 12 loops. A restart that spent a frame at zero would need 31 frames a
    // loop and reach only 11.
    step(300);
    EXPECT_EQ(loops, 12);
}

TEST_F(ActionsTest, ActionsStopWhenTheNodeIsRemovedWithCleanup) {
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    step(10);
    float r = node->getRotation();
    // Keeps the node alive after its parent lets go, so it can still be read.
    RefPtr<Node> keep(node);
    node->removeFromParent();
    step(10);
    EXPECT_EQ(node->getRotation(), r);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ACallThatRemovesItsOwnNodeIsSafe) {
    Node* item = Node::create();
    scene->addChild(item);
    item->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([item] { item->removeFromParent(); }),
                                      MoveTo::create(1.0f, Vec2(100, 100))}));
    step(20);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // The item may be gone by now, so the manager is asked instead; the move after the call must
    // not linger.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, FadeToReachesItsOpacity) {
    node->setOpacity(0);
    node->runAction(FadeTo::create(1.0f, 51));
    step(1 + 60);
    EXPECT_EQ(node->getOpacity(), 51);
}

}  // namespace
