// The world's two scheduled passes on a full world held in steady play: the tick (hero, the 11 lowest
// boards, the monsters, the mouth, the running state) and the object pass (generation, removal, the
// fall test, the score).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "AllocationCounter.h"
#include "GameBenchWorld.h"
#include "Game/Hero/JumpHero.h"
#include "Game/Layers/GameObjectsLayer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A plain board's answer to a landing.
constexpr float kBounce = 25.0f;

bool setUp(benchmark::State& state, bop42bench::HeldWorld& held) {
    std::string error;
    if (!bop42bench::installHeadlessPlatform(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    held = bop42bench::startHeldWorld(7);
    if (!held.ok) {
        state.SkipWithError(held.why.c_str());
        bop42bench::endGame();
        return false;
    }
    return true;
}

void report(benchmark::State& state, const bop42bench::HeldWorld& held, std::uint64_t allocations,
            std::uint64_t calls) {
    state.counters["boards"] = static_cast<double>(held.world->getBoards().size());
    state.counters["monsters"] = static_cast<double>(held.world->getMonsters().size());
    state.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(calls);
    if (held.world->getIsHeroDropped()) state.SkipWithError("the hero fell during the run");
}

void BM_WorldTick(benchmark::State& state) {
    bop42bench::HeldWorld held;
    if (!setUp(state, held)) return;
    GameObjectsLayer* world = held.world;
    JumpHero* hero = world->getHero();
    std::uint64_t ticks = 0, allocations = 0, landings = 0;
    for (auto _ : state) {
        bop42bench::AllocationScope scope;
        world->update(kFrame);
        allocations += scope.count();
        ++ticks;
        if (hero->getVelocity().y == kBounce) ++landings;
    }
    report(state, held, allocations, ticks);
    // About one tick in 60: the hero lands, rises and falls back without end.
    state.counters["landings/tick"] = static_cast<double>(landings) / static_cast<double>(ticks);
    bop42bench::endGame();
}
BENCHMARK(BM_WorldTick);

// The pass runs every second frame; the two ticks between passes run untimed, so each pass sees the
// world as it is in play.
void BM_ObjectPass(benchmark::State& state) {
    bop42bench::HeldWorld held;
    if (!setUp(state, held)) return;
    GameObjectsLayer* world = held.world;
    std::uint64_t passes = 0, allocations = 0;
    for (auto _ : state) {
        world->update(kFrame);
        world->update(kFrame);
        bop42bench::AllocationScope scope;
        const auto start = std::chrono::steady_clock::now();
        world->createAndRemoveObjects(2 * kFrame);
        const auto end = std::chrono::steady_clock::now();
        allocations += scope.count();
        ++passes;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    report(state, held, allocations, passes);
    bop42bench::endGame();
}
BENCHMARK(BM_ObjectPass)->UseManualTime();

}  // namespace
