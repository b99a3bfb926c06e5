// What recording a climb costs a frame: the held full world of the world benchmarks, with a tilt reading
// that changes every frame handed to the director (the most the recorder is ever given), without and with
// the climb recorder in the director's input gate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GameBenchWorld.h"
#include "World/ClimbCapture.h"
#include "engine/app/Director.h"

namespace {

void runTiltedFrames(benchmark::State& state, bool recording) {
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
    std::unique_ptr<ClimbCapture> capture;
    if (recording) {
        capture = std::make_unique<ClimbCapture>();
        capture->climbBegins();
    }
    sprig::InputEvent tilt;
    tilt.type = sprig::InputType::Tilt;
    std::uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        // A reading that differs from the last, kept by the recorder; small enough to leave the hero on
        // its board. Past the reserve the recorder would grow: a new climb begins before that.
        tilt.ax = (frames & 1) ? 0.001f : -0.001f;
        if (capture && capture->recorder().eventCount() + 1 >= ClimbRecorder::kReservedEvents) {
            state.PauseTiming();
            capture->climbBegins();
            state.ResumeTiming();
        }
        bop42bench::AllocationScope scope;
        d->handleInput(tilt);
        d->stepFrame(false);
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    capture.reset();
    bop42bench::endGame();
}

void BM_TiltedFrame(benchmark::State& state) { runTiltedFrames(state, false); }
BENCHMARK(BM_TiltedFrame);

void BM_TiltedFrameRecorded(benchmark::State& state) { runTiltedFrames(state, true); }
BENCHMARK(BM_TiltedFrameRecorded);

}  // namespace
