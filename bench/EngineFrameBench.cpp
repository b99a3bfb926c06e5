// One engine frame without drawing: the scheduler, 500 running actions on 200 nodes, and a touch
// dispatched through the scene's listeners.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchPlatform.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace sprig;

namespace {

// Gives the scheduler a callback to run, with a body so small that the time measured is nearly all
// the engine's.
class Ticker : public Layer {
public:
    static Ticker* create() { return createWithInit<Ticker>(); }
    void tick(float) { ++ticks; }
    long ticks = 0;
};

Scene* buildScene() {
    Scene* scene = Scene::create();
    Ticker* layer = Ticker::create();
    scene->addChild(layer);
    layer->schedule(&Ticker::tick, 0.016f);
    for (int i = 0; i < 200; ++i) {
        Node* n = Node::create();
        n->setContentSize(Size(20, 20));
        // A grid of 20 columns and 10 rows: node 45 is in column 5, row 2, at (150, 80).
        n->setPosition(static_cast<float>(i % 20) * 30.0f, static_cast<float>(i / 20) * 40.0f);
        layer->addChild(n, i % 3);
        n->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
        // The two moves cancel out, so a node is back where it began after each second and never
        // drifts away during a long run.
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0))})));
        // Every second node fades as well: 200 rotations, 200 moves and 100 fades make the 500
        // actions.
        if (i % 2 == 0) {
            n->runAction(RepeatForever::create(Sequence::create({FadeTo::create(0.3f, 100), FadeTo::create(0.3f, 255)})));
        }
    }
    for (int i = 0; i < 10; ++i) {
        auto* l = EventListenerTouchOneByOne::create();
        // Returning false means that none of the ten listeners claims the touch.
        l->onTouchBegan = [](Touch*, Event*) { return false; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    }
    return scene;
}

void BM_EngineFrame(benchmark::State& state) {
    bop42bench::installNullPlatform();
    Director* d = Director::getInstance();
    // The director is shared by the process, so it is reset before the scene is built and again at
    // the end.
    d->reset();
    d->runWithScene(buildScene());
    InputEvent down, up;
    down.type = InputType::TouchDown;
    up.type = InputType::TouchUp;
    down.x = up.x = 100;
    down.y = up.y = 100;
    for (int i = 0; i < 120; ++i) d->stepFrame(false);  // warm up: every buffer at its steady size
    std::uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        // A new scope for each iteration counts only the input and the step, not the scene's
        // construction or the warm-up.
        bop42bench::AllocationScope scope;
        d->handleInput(down);
        // Down and up both come before the step, so no touch is still held when the next iteration
        // starts.
        d->handleInput(up);
        d->stepFrame(false);
        allocations += scope.count();
        ++frames;
    }
    // Read before the reset below, while the scene and its actions are still running.
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    d->reset();
}
BENCHMARK(BM_EngineFrame);

}  // namespace
