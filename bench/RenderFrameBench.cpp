// A drawn frame on the offscreen software surface of headless runs: three full-screen pictures and
// 57 small sprites, as the game scene shows them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

using namespace sprig;

namespace {

// Builds a synthetic scene from generated gradients, so no asset files are read, and times whole
// director frames with drawing on. The benchmark installs its own platform and view on the shared
// director, runs the scene through untimed warm-up frames, then measures time and allocations per
// frame. The platform is local to the benchmark, so the director must let go of it before the
// function returns.
Image gradient(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = 180;
            p[3] = 255;
        }
    return img;
}

void BM_RenderedFrame(benchmark::State& state) {
    SdlPlatformOptions options;
    options.headless = true;
    options.frameWidth = 540;
    options.frameHeight = 960;
    std::string error;
    std::unique_ptr<Platform> platform = createSdlPlatform(options, error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    Director* d = Director::getInstance();
    // Clears whatever an earlier benchmark left on the shared director before this platform goes
    // in.
    d->reset();
    d->setPlatform(platform.get());
    d->setOpenGLView(View::create("bench"));
    d->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::FIXED_WIDTH);
    {
        RefPtr<Texture2D> big(Texture2D::createWithImage(gradient(640, 960), "bg"));
        RefPtr<Texture2D> small(Texture2D::createWithImage(gradient(64, 64), "small"));
        Scene* scene = Scene::create();
        for (int i = 0; i < 3; ++i) {
            Sprite* bg = Sprite::createWithSpriteFrame(SpriteFrame::create(big.get(), Rect(0, 0, 640, 960), "bg"));
            bg->setAnchorPoint(Vec2(0.5f, 0));
            // The anchor is the bottom centre, so the pictures stack edge to edge from y = -400,
            // 560 and 1520.
            bg->setPosition(320, static_cast<float>(i) * 960.0f - 400.0f);
            scene->addChild(bg);
        }
        for (int i = 0; i < 57; ++i) {
            Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(small.get(), Rect(0, 0, 64, 64), "s"));
            // Eight to a row: i = 56 gives column 0, row 7, so x = 40, y = 900.
            s->setPosition(static_cast<float>(40 + (i % 8) * 75), static_cast<float>(60 + (i / 8) * 120));
            s->setRotation(static_cast<float>(i * 7));
            scene->addChild(s, 1);
        }
        d->runWithScene(scene);
    }
    // One-time work and buffer growth happen here, outside the timed loop and its allocation
    // count.
    for (int i = 0; i < 10; ++i) d->stepFrame(true);
    std::uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        bop42bench::AllocationScope scope;
        d->stepFrame(true);
        allocations += scope.count();
        ++frames;
    }
    // Read before the reset below, while the last frame's list still stands.
    state.counters["quads"] = static_cast<double>(d->getRenderList().quads.size());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    d->reset();
    // The platform is destroyed on return; without this the director would keep a dangling
    // pointer.
    d->setPlatform(nullptr);
}
BENCHMARK(BM_RenderedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
