// Whole engine frames of a running game scene (the held full world of the world benchmarks, with its
// background, display, actions and listeners): simulated only, and simulated and drawn to the offscreen
// software surface of headless runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GameBenchWorld.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "PlainSdlFrame.h"
#include "TextureRecorder.h"
#include "engine/app/Director.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace {

void runFrames(benchmark::State& state, bool draw) {
    std::string error;
    if (!bop42bench::installHeadlessPlatform(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bop42bench::HeldWorld held = bop42bench::startHeldWorld(7);
    if (!held.ok) {
        state.SkipWithError(held.why.c_str());
        bop42bench::endGame();
        return;
    }
    sprig::Director* d = sprig::Director::getInstance();
    for (int i = 0; i < 10; ++i) d->stepFrame(draw);  // the draw buffers at their steady size
    std::uint64_t frames = 0, allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bop42bench::AllocationScope scope;
        d->stepFrame(draw);
        allocations += scope.count();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (held.world->getIsHeroDropped()) state.SkipWithError("the hero fell during the run");
    state.counters["boards"] = static_cast<double>(held.world->getBoards().size());
    state.counters["monsters"] = static_cast<double>(held.world->getMonsters().size());
    if (draw) state.counters["quads"] = static_cast<double>(d->getRenderList().quads.size());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // The share of the 16.7 ms frame budget one frame takes, in per cent.
    state.counters["budget%"] = 100.0 * seconds / static_cast<double>(frames) * 60.0;
    bop42bench::endGame();
}

void BM_GameFrame(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_GameFrame);

void BM_GameFrameRendered(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_GameFrameRendered)->Unit(benchmark::kMillisecond);

// Every picture the game holds goes, the pools' boards and backgrounds too: what comes next uploads its
// own through the platform then installed.
void dropPictures() {
    bop42bench::endGame();
    GameGlobal* global = Singleton<GameGlobal>::instance();
    global->normalBoardPool.clear();
    global->cloudBoardPool.clear();
    global->moveBoardPool.clear();
    global->springBoardPool.clear();
    global->moveLittleBoardPool.clear();
    global->bgPool.clear();
    sprig::SpriteFrameCache::getInstance().removeSpriteFrames();
    sprig::AnimationCache::getInstance().clear();
    sprig::TextureCache::getInstance().removeAllTextures();
}

// The held game frame drawn by the engine and the same frame's quads drawn by a plain SDL2 program
// (PlainSdlFrame), one after the other in every iteration, each on its own software surface of the
// program's default 540 × 960 frame. The time shown is the plain program's; "engine" is the engine's drawn
// frame (simulation included) from the same iterations, and "ratio" the engine's time over the plain one.
void BM_PlainSdlFrame(benchmark::State& state) {
    std::string error;
    if (!bop42bench::installHeadlessPlatform(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The game's pictures go up again through a recorder, so the plain program gets the same ones.
    dropPictures();
    sprig::SdlPlatformOptions options;
    options.headless = true;
    std::unique_ptr<sprig::Platform> surface = sprig::createSdlPlatform(options, error);
    if (!surface) {
        state.SkipWithError(error.c_str());
        return;
    }
    bop42bench::TextureRecorder recorder(*surface);
    sprig::Director* d = sprig::Director::getInstance();
    d->setPlatform(&recorder);
    {
        const bop42bench::HeldWorld held = bop42bench::startHeldWorld(7);
        if (!held.ok) {
            state.SkipWithError(held.why.c_str());
        } else {
            for (int i = 0; i < 10; ++i) d->stepFrame(true);
            bop42bench::PlainSdlFrame plain(recorder.pictures(), d->getRenderList(), options.frameWidth,
                                            options.frameHeight);
            if (!plain.ok()) state.SkipWithError(plain.error().c_str());
            double engine = 0, reference = 0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                d->stepFrame(true);
                const auto between = std::chrono::steady_clock::now();
                plain.draw();
                const auto end = std::chrono::steady_clock::now();
                const double seconds = std::chrono::duration<double>(end - between).count();
                state.SetIterationTime(seconds);
                reference += seconds;
                engine += std::chrono::duration<double>(between - start).count();
            }
            const double frames = static_cast<double>(state.iterations());
            state.counters["sprites"] = static_cast<double>(plain.sprites());
            state.counters["engine_ms"] = frames > 0 ? 1000.0 * engine / frames : 0.0;
            state.counters["ratio"] = reference > 0 ? engine / reference : 0.0;
        }
    }
    bop42bench::endGame();
    dropPictures();
    d->setPlatform(nullptr);
    bop42bench::installHeadlessPlatform(error);
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// Climbing play: the hero is steered from board to board (landing on clouds, springs and moving boards
// on the way, eating items, meeting monsters) until it falls; then a new run starts, untimed. Frames in
// which something happens (a cloud breaks, a spring throws, a monster appears) allocate; the counter
// "quiet%" is the share of frames that allocate nothing.
void BM_ClimbingFrame(benchmark::State& state) {
    std::string error;
    if (!bop42bench::installHeadlessPlatform(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sprig::Director* d = sprig::Director::getInstance();
    long seed = 7;
    GameObjectsLayer* world = bop42bench::startGame(seed);
    if (world == nullptr) {
        state.SkipWithError("no game scene");
        return;
    }
    std::uint64_t frames = 0, allocations = 0, quiet = 0, runs = 1;
    for (auto _ : state) {
        if (world->getIsHeroDropped()) {
            state.PauseTiming();
            world = bop42bench::startGame(++seed);
            ++runs;
            state.ResumeTiming();
        }
        bop42bench::AllocationScope scope;
        bop42bench::steer(world);
        d->stepFrame(false);
        const std::uint64_t n = scope.count();
        allocations += n;
        if (n == 0) ++quiet;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["quiet%"] = 100.0 * static_cast<double>(quiet) / static_cast<double>(frames);
    state.counters["runs"] = static_cast<double>(runs);
    bop42bench::endGame();
}
BENCHMARK(BM_ClimbingFrame)->Iterations(20000);

}  // namespace
