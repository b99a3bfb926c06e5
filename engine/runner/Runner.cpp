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

// How long the end of a run waits for requests under way.
constexpr double kHttpSettleSeconds = 10.0;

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

// The frames of a run: platform events first, then the script's events of the frame, then one step.
class FrameLoop {
public:
    FrameLoop(Platform& platform, const RunOptions& options, const std::vector<ScriptedEvent>& script,
              InputRecorder& recorder)
        : platform_(platform), options_(options), script_(script), recorder_(recorder),
          director_(Director::getInstance()) {}

    // Returns kExitOk, or kExitResourceError when the first frame reported a missing asset.
    int advance(int steps, bool drawLast) {
        polled_.clear();
        platform_.pollEvents(polled_);
        for (int s = 0; s < steps && !finished(); ++s) {
            if (s == 0) deliverPlatformEvents();
            deliverScripted();
            const bool screenshot = options_.wantsScreenshotAt(frame_);
            director_->stepFrame((drawLast && s == steps - 1) || screenshot);
            if (screenshot) takeScreenshots();
            ++frame_;
            if (frame_ == 1 && director_->hasResourceError()) return kExitResourceError;
        }
        // Changes kept while another program held the store go to disk as soon as it lets go.
        KeyValueStore::getInstance().retryWaitingChanges();
        return kExitOk;
    }

    bool finished() const {
        return director_->isEnding() || (options_.frames && frame_ >= *options_.frames);
    }

    std::uint64_t frames() const { return frame_; }
    // Whether a screenshot could not be taken or written.
    bool screenshotFailed() const { return screenshotFailed_; }

private:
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
    std::vector<InputEvent> polled_;
    std::size_t next_ = 0;
    std::uint64_t frame_ = 0;
    bool screenshotFailed_ = false;
};

// On stderr, and in a window run in a dialog as well: whoever launched the window sees no terminal.
void reportFirstResourceError(Platform& platform, const AppIdentity& app) {
    const auto& errors = Director::getInstance()->getResourceErrors();
    const std::string message = errors.empty() ? "resource error" : errors.front();
    std::fprintf(stderr, "%s: %s\n", app.name.c_str(), message.c_str());
    if (!platform.isHeadless()) platform.showErrorMessage(message);
}

}  // namespace

int FramePacer::stepsDue(double now) {
    if (now < nextDue_) return 0;
    int steps = 1 + static_cast<int>(std::floor((now - nextDue_) / kFrameSeconds));
    if (steps > kMaxCatchUpSteps) {
        steps = kMaxCatchUpSteps;
        nextDue_ = now + kFrameSeconds;  // too late to catch up: drop the rest
    } else {
        nextDue_ += steps * kFrameSeconds;
    }
    return steps;
}

class RunSession::State {
public:
    State(Application& app, Platform& platform, const RunOptions& options)
        : app_(app), platform_(platform), options_(options), director_(Director::getInstance()) {}

    int start() {
        if (!options_.inputFile.empty()) {
            std::string error;
            if (!loadInputScript(options_.inputFile, script_, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return over(kExitBadInput);
            }
        }

        long long seed = 0;
        if (options_.seed) {
            seed = *options_.seed;
        } else if (!options_.recordFile.empty()) {
            // A recording must replay exactly, so its run has a seed even when none was asked for.
            seed = static_cast<long long>(std::time(nullptr));
        }
        if (options_.seed || !options_.recordFile.empty()) {
            WallClock::setFixed(static_cast<std::time_t>(seed));
            guard_.seeded();
        }

        if (!options_.recordFile.empty()) {
            std::string error;
            // Like any other output: the run plays to its end and then ends with kExitOutputError.
            if (!recorder_.open(options_.recordFile, seed, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                recordFailed_ = true;
            }
        }

        director_->reset();
        director_->setPlatform(&platform_);
        FileUtils& files = FileUtils::getInstance();
        files.setAssetRoot(options_.assets);
        files.setApplicationFolder(options_.identity.dataFolder);
        if (!options_.dataDir.empty()) files.setWritablePath(options_.dataDir);
        KeyValueStore::getInstance().close();
        KeyValueStore::setInstanceFile(files.getWritablePath() + options_.identity.storeFile);

        if (!app_.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "%s: the application did not start\n", options_.identity.name.c_str());
            return over(finish(kExitLaunchFailed));
        }
        if (director_->hasResourceError()) {
            reportFirstResourceError(platform_, options_.identity);
            return over(finish(kExitResourceError));
        }
        launched_ = true;
        recorder_.writeHeader(app_.recordingHeader());
        return kExitOk;
    }

    int advance(int steps, bool drawLast) {
        if (!launched_ || done_) return kExitOk;
        const int status = loop_.advance(steps, drawLast);
        if (status == kExitResourceError) reportFirstResourceError(platform_, options_.identity);
        return status;
    }

    bool finished() const { return done_ || !launched_ || loop_.finished(); }

    int finish(int status) {
        if (done_) return status;
        done_ = true;
        if (launched_) {
            for (const ScreenshotRequest& s : options_.screenshots) {
                if (s.frame >= loop_.frames()) {
                    log("SCREENSHOT: %llu -> %s not taken: the run ended after %llu frames",
                        static_cast<unsigned long long>(s.frame), s.file.c_str(),
                        static_cast<unsigned long long>(loop_.frames()));
                }
            }
        }
        // An output that could not be written turns a clean end into kExitOutputError.
        bool outputFailed = recordFailed_ || (launched_ && loop_.screenshotFailed());
        if (status == kExitOk && !director_->isEnding()) director_->end();  // lets the game save what it must
        // Answers still on their way (a climb being sent as the run ends) land before the store is
        // folded, so a headless run leaves the same store whatever the network's speed.
        if (launched_ && platform_.http()) platform_.http()->settle(kHttpSettleSeconds);
        KeyValueStore::getInstance().finishWrites();
        std::string error;
        if (!options_.dumpFile.empty()) {
            if (!writeRunDump(options_.dumpFile, loop_.frames(), director_->getVisibleScene(),
                              KeyValueStore::getInstance().allEntries(), error)) {
                std::fprintf(stderr, "%s: %s\n", options_.identity.name.c_str(), error.c_str());
                outputFailed = true;
            }
        }
        if (!recorder_.finish(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            outputFailed = true;
        }
        return status == kExitOk && outputFailed ? kExitOutputError : status;
    }

    std::uint64_t frames() const { return loop_.frames(); }

    std::string dump() const {
        return dumpRun(loop_.frames(), director_->getVisibleScene(), KeyValueStore::getInstance().allEntries());
    }

private:
    int over(int status) {
        done_ = true;
        return status;
    }

    Application& app_;
    Platform& platform_;
    const RunOptions& options_;
    Director* director_;
    EngineStateGuard guard_;
    std::vector<ScriptedEvent> script_;
    InputRecorder recorder_;
    FrameLoop loop_{platform_, options_, script_, recorder_};
    bool launched_ = false;
    bool done_ = false;
    bool recordFailed_ = false;  // the --record file could not be opened
};

RunSession::RunSession(Application& app, Platform& platform, const RunOptions& options)
    : state_(std::make_unique<State>(app, platform, options)) {}
RunSession::~RunSession() = default;
int RunSession::start() { return state_->start(); }
int RunSession::advance(int steps, bool drawLast) { return state_->advance(steps, drawLast); }
bool RunSession::finished() const { return state_->finished(); }
int RunSession::finish(int status) { return state_->finish(status); }
std::uint64_t RunSession::frames() const { return state_->frames(); }
std::string RunSession::dump() const { return state_->dump(); }

int runApplication(Application& app, Platform& platform, const RunOptions& options) {
    RunSession session(app, platform, options);
    const int started = session.start();
    if (started != kExitOk) return started;
    const bool window = !platform.isHeadless();
    FramePacer pacer(window ? platform.nowSeconds() : 0);
    while (!session.finished()) {
        int steps = 1;
        if (window) {
            const double now = platform.nowSeconds();
            steps = pacer.stepsDue(now);
            if (steps == 0) {
                platform.sleepSeconds(pacer.secondsUntilDue(now));
                continue;
            }
        }
        const int status = session.advance(steps, window);
        if (status != kExitOk) return session.finish(status);
    }
    return session.finish(kExitOk);
}

}  // namespace sprig
