#include "engine/runner/Runner.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/FileUtils.h"
#include "engine/assets/ImageCodec.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runner/InputScript.h"
#include "engine/runner/SceneDump.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/KeyValueStore.h"

namespace sprig {
namespace {

// Puts the process-wide engine state back as it was before the run (the program exits anyway; tests
// go on with their own platform and paths).
class EngineStateGuard {
public:
    EngineStateGuard()
        : director_(Director::getInstance()),
          platform_(director_->getPlatform()),
          assetRoot_(FileUtils::getInstance().getAssetRoot()) {}
    ~EngineStateGuard() {
        director_->reset();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        director_->setPlatform(platform_);
        FileUtils::getInstance().setAssetRoot(assetRoot_);
        if (seeded_) WallClock::useSystem();
    }
    void seeded() { seeded_ = true; }

private:
    Director* director_;
    Platform* platform_;
    std::string assetRoot_;
    bool seeded_ = false;
};

class FrameLoop {
public:
    FrameLoop(Platform& platform, const RunOptions& options, const std::vector<ScriptedEvent>& script,
              InputRecorder& recorder)
        : platform_(platform), options_(options), script_(script), recorder_(recorder),
          director_(Director::getInstance()), window_(!platform.isHeadless()) {}

    // Returns kExitOk, or kExitResourceError when the first frame reported a missing asset.
    int run() {
        double nextDue = window_ ? platform_.nowSeconds() : 0;
        while (!finished()) {
            int steps = 1;
            if (window_) {
                const double now = platform_.nowSeconds();
                if (now < nextDue) {
                    platform_.sleepSeconds(nextDue - now);
                    continue;
                }
                steps = 1 + static_cast<int>(std::floor((now - nextDue) / kFrameSeconds));
                if (steps > kMaxCatchUpSteps) {
                    steps = kMaxCatchUpSteps;
                    nextDue = now + kFrameSeconds;  // too late to catch up: drop the rest
                } else {
                    nextDue += steps * kFrameSeconds;
                }
            }
            polled_.clear();
            platform_.pollEvents(polled_);
            for (int s = 0; s < steps && !finished(); ++s) {
                if (s == 0) deliverPlatformEvents();
                deliverScripted();
                const bool screenshot = options_.wantsScreenshotAt(frame_);
                director_->stepFrame((window_ && s == steps - 1) || screenshot);
                if (screenshot) takeScreenshots();
                ++frame_;
                if (frame_ == 1 && director_->hasResourceError()) return kExitResourceError;
            }
        }
        return kExitOk;
    }

    std::uint64_t frames() const { return frame_; }
    // Whether a screenshot could not be taken or written.
    bool screenshotFailed() const { return screenshotFailed_; }

private:
    bool finished() const {
        return director_->isEnding() || (options_.frames && frame_ >= *options_.frames);
    }

    void deliver(const InputEvent& event) {
        recorder_.record(frame_, event);
        director_->handleInput(event);
    }

    void deliverScripted() {
        while (next_ < script_.size() && script_[next_].frame <= frame_) deliver(script_[next_++].event);
    }

    void deliverPlatformEvents() {
        for (const InputEvent& e : polled_) deliver(e);
    }

    void takeScreenshots() {
        Image image;
        const bool read = platform_.readPixels(image);
        for (const ScreenshotRequest& s : options_.screenshots) {
            if (s.frame != frame_) continue;
            std::string reason = "the platform gave no pixels";
            if (read && writePng(s.file, image, reason)) {
                log("SCREENSHOT: %llu -> %s", static_cast<unsigned long long>(frame_), s.file.c_str());
            } else {
                log("SCREENSHOT: %llu -> %s failed: %s", static_cast<unsigned long long>(frame_), s.file.c_str(),
                    reason.c_str());
                screenshotFailed_ = true;
            }
        }
    }

    Platform& platform_;
    const RunOptions& options_;
    const std::vector<ScriptedEvent>& script_;
    InputRecorder& recorder_;
    Director* director_;
    const bool window_;
    std::vector<InputEvent> polled_;
    std::size_t next_ = 0;
    std::uint64_t frame_ = 0;
    bool screenshotFailed_ = false;
};

void reportFirstResourceError() {
    const auto& errors = Director::getInstance()->getResourceErrors();
    std::fprintf(stderr, "bop42: %s\n", errors.empty() ? "resource error" : errors.front().c_str());
}

}  // namespace

int runApplication(Application& app, Platform& platform, const RunOptions& options) {
    std::vector<ScriptedEvent> script;
    if (!options.inputFile.empty()) {
        std::string error;
        if (!loadInputScript(options.inputFile, script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitBadInput;
        }
    }

    EngineStateGuard guard;
    long long seed = 0;
    if (options.seed) {
        seed = *options.seed;
    } else if (!options.recordFile.empty()) {
        // A recording must replay exactly, so its run has a seed even when none was asked for.
        seed = static_cast<long long>(std::time(nullptr));
    }
    if (options.seed || !options.recordFile.empty()) {
        WallClock::setFixed(static_cast<std::time_t>(seed));
        guard.seeded();
    }

    InputRecorder recorder;
    if (!options.recordFile.empty()) {
        std::string error;
        if (!recorder.open(options.recordFile, seed, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitBadInput;
        }
    }

    Director* director = Director::getInstance();
    director->reset();
    director->setPlatform(&platform);
    FileUtils& files = FileUtils::getInstance();
    files.setAssetRoot(options.assets);
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);
    KeyValueStore::getInstance().close();
    KeyValueStore::setInstanceFile(files.getWritablePath() + "bop42.sqlite");

    // An output that could not be written turns a clean end into kExitOutputError.
    auto finish = [&](std::uint64_t frames, int status, bool outputFailed = false) {
        if (status == kExitOk && !director->isEnding()) director->end();  // lets the game save what it must
        KeyValueStore& store = KeyValueStore::getInstance();
        store.flush();
        std::string error;
        if (!options.dumpFile.empty()) {
            const Scene* scene = director->getVisibleScene();
            if (!writeRunDump(options.dumpFile, frames, scene, store.allEntries(), error)) {
                std::fprintf(stderr, "bop42: %s\n", error.c_str());
                outputFailed = true;
            }
        }
        if (!recorder.finish(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            outputFailed = true;
        }
        return status == kExitOk && outputFailed ? kExitOutputError : status;
    };

    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "bop42: the application did not start\n");
        return finish(0, kExitLaunchFailed);
    }
    if (director->hasResourceError()) {
        reportFirstResourceError();
        return finish(0, kExitResourceError);
    }

    FrameLoop loop(platform, options, script, recorder);
    const int status = loop.run();
    if (status == kExitResourceError) reportFirstResourceError();
    for (const ScreenshotRequest& s : options.screenshots) {
        if (s.frame >= loop.frames()) {
            log("SCREENSHOT: %llu -> %s not taken: the run ended after %llu frames",
                static_cast<unsigned long long>(s.frame), s.file.c_str(),
                static_cast<unsigned long long>(loop.frames()));
        }
    }
    return finish(loop.frames(), status, loop.screenshotFailed());
}

}  // namespace sprig
