// Start-up to the first title frame: the application's launch (view, paths, strings, settings, the title
// scene with its atlases and sounds) and the first drawn frame, from empty frame, texture and animation
// caches every time.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "App/AppDelegate.h"
#include "GameBenchWorld.h"
#include "engine/app/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace {

void coldCaches() {
    sprig::Director::getInstance()->reset();
    sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
    sprig::AnimationCache::getInstance().clear();
    sprig::TextureCache::getInstance().removeAllTextures();
}

void BM_StartUpToTitleFrame(benchmark::State& state) {
    std::string error;
    if (!bop42bench::installHeadlessPlatform(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bop42bench::useGameResources(7);
    sprig::Director* d = sprig::Director::getInstance();
    AppDelegate app;
    std::uint64_t runs = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        coldCaches();
        state.ResumeTiming();
        bop42bench::AllocationScope scope;
        app.applicationDidFinishLaunching();
        d->stepFrame(true);
        allocations += scope.count();
        ++runs;
    }
    if (d->getRunningScene() == nullptr || d->hasResourceError()) state.SkipWithError("no title scene");
    state.counters["allocs/start"] = static_cast<double>(allocations) / static_cast<double>(runs);
    coldCaches();
}
BENCHMARK(BM_StartUpToTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
