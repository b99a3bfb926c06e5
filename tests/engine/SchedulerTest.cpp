/*
 * Checks in which frames scheduled callbacks and accelerometer listeners are called. Counter notes
 * the frame number that the test sets before a step, so an interval can be read back as a list of
 * frames. The scene has to be running before steps have any effect on its nodes.
 */
#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace sprig;

namespace {

class Counter : public Layer {
public:
    static Counter* create() { return createWithInit<Counter>(); }
    void tick(float) { ticks.push_back(frame); }
    void pass(float) { passes.push_back(frame); }
    void update(float) override { ++updates; }
    int frame = 0;
    int updates = 0;
    std::vector<int> ticks, passes;
};

class SchedulerTest : public bop42test::EngineTest {};

TEST_F(SchedulerTest, IntervalsAtSixtyFramesASecond) {
    Scene* scene = Scene::create();
    Counter* c = Counter::create();
    scene->addChild(c);
    // A frame lasts about 0.0167 s. An interval of 0.016 s is therefore due every frame, and 0.032
    // s every second one.
    c->schedule(&Counter::tick, 0.016f);
    c->schedule(&Counter::pass, 0.032f);
    runScene(scene);
    for (int f = 1; f <= 8; ++f) {
        c->frame = f;
        step();
    }
    EXPECT_EQ(c->ticks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(c->passes, (std::vector<int>{2, 4, 6, 8}));
}

TEST_F(SchedulerTest, NothingRunsOutsideTheRunningSceneAndUnscheduleStops) {
    Scene* scene = Scene::create();
    Counter* c = Counter::create();
    // Keeps the layer alive while no scene holds it; the release at the end balances this. The
    // three steps before it is added are not made up for later.
    c->retain();
    c->schedule(&Counter::tick, 0.016f);
    c->scheduleUpdate();
    runScene(scene);
    step(3);
    EXPECT_TRUE(c->ticks.empty());
    EXPECT_EQ(c->updates, 0);
    scene->addChild(c);
    step(2);
    EXPECT_EQ(c->ticks.size(), 2u);
    EXPECT_EQ(c->updates, 2);
    c->unschedule(&Counter::tick);
    step(2);
    EXPECT_EQ(c->ticks.size(), 2u);
    EXPECT_FALSE(c->isScheduled(&Counter::tick));
    c->release();
}

TEST_F(SchedulerTest, AccelerometerReadingsEverySixthFrameWhileEnabled) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    std::vector<double> readings;
    auto* l = EventListenerAcceleration::create([&](Acceleration* a, Event*) { readings.push_back(a->x); });
    Director* d = Director::getInstance();
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    Device::setAccelerometerInterval(0.1f);
    Device::setAccelerometerEnabled(true);
    runScene(scene);
    InputEvent tilt;
    tilt.type = InputType::Tilt;
    tilt.ax = 0.5f;
    // One reading is enough: it is delivered again at each interval. At 0.1 s, six frames, twelve
    // steps give two.
    d->handleInput(tilt);
    step(12);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(readings[0]), 0.5f);
    Device::setAccelerometerEnabled(false);
    step(12);
    EXPECT_EQ(readings.size(), 2u);
}

}  // namespace
