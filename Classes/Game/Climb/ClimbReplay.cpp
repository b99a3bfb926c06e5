/*
 * Plays a recorded climb again in the real game on a null platform and answers with its score or
 * the reason for refusing it. The constructor prepares the game once; each replay then checks the
 * request, sets the recording's screen size and carried state, and runs a stage whose starter
 * builds the game scene. Every frame takes its events first and then one step, until settlement, a
 * quit, a departure or a limit ends the run. All of this works on the process-wide Director and
 * GameGlobal, so replays must run one at a time.
 */
#include "Game/Climb/ClimbReplay.h"

#include <cmath>

#include "App/AppDelegate.h"
#include "App/GameVersion.h"
#include "Front/GameSettingLayer.h"
#include "Game/Layers/GameMainLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Utils/GameGlobal.h"
#include "engine/app/Director.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/FileUtils.h"
#include "engine/app/TransitionFade.h"
#include "engine/platform/null/NullPlatform.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// Starts the climb from its first update, so the game scene is built in a frame's scheduled work, as
// on every other way into a climb.
class ClimbStarter : public sprig::Node {
public:
    static ClimbStarter* create(const ClimbSetup& setup) {
        auto* starter = new (std::nothrow) ClimbStarter();
        if (!starter) return nullptr;
        starter->setup_ = setup;
        if (!starter->init()) {
            delete starter;
            return nullptr;
        }
        starter->autorelease();
        return starter;
    }
    // In the same part of the first frame as the recorded climb's scene was built: an action's callback
    // or an update.
    void onEnter() override {
        sprig::Node::onEnter();
        if (setup_.builtInAction) runAction(sprig::CallFunc::create([this] { start(); }));
        else scheduleUpdate();
    }
    void update(float) override { start(); }

    void start() {
        // An update stays scheduled after its first call, and while this node still runs a second
        // call would build another game scene.
        if (started_) return;
        started_ = true;
        sprig::Scene* scene = GameMainLayer::createScene(setup_);
        sprig::Director::getInstance()->replaceScene(sprig::TransitionFade::create(setup_.fadeSeconds, scene));
    }

private:
    ClimbSetup setup_;
    bool started_ = false;
};

// The fades the game comes into a climb through: from the title and the tutorial, and on a restart.
bool isGameFade(float seconds) { return seconds == 0.5f || seconds == 0.1f; }

// frames is the number of frames stepped before the refusal, 0 for one made before the climb ran.
ClimbVerdict refuse(std::string reason, std::uint64_t frames = 0) {
    ClimbVerdict v;
    v.reason = std::move(reason);
    v.frames = frames;
    return v;
}

}  // namespace

sprig::Scene* createClimbStage(const ClimbSetup& setup) {
    sprig::Scene* stage = sprig::Scene::create();
    if (ClimbStarter* starter = ClimbStarter::create(setup)) stage->addChild(starter);
    return stage;
}

// next_ carries over between calls, so each event is handed over once. The events need to be in
// frame order: an early one behind a later one would wait for it.
void ClimbFeed::deliver(std::uint64_t frame) {
    sprig::Director* director = sprig::Director::getInstance();
    while (next_ < events_.size() && events_[next_].frame <= frame) director->handleInput(events_[next_++].event);
}

ClimbReplayer::ClimbReplayer(const std::string& assets, ClimbLimits limits) : limits_(limits) {
    sprig::Director* director = sprig::Director::getInstance();
    previousPlatform_ = director->getPlatform();
    director->reset();
    platform_ = std::make_unique<sprig::NullPlatform>();
    director->setPlatform(platform_.get());
    sprig::FileUtils::getInstance().setAssetRoot(assets);
    // A replay keeps nothing: its settlement screen reads an empty board from memory.
    sprig::KeyValueStore::getInstance().close();
    sprig::KeyValueStore::setInstanceFile(sprig::KeyValueStore::kInMemory);
    app_ = std::make_unique<AppDelegate>(ClimbSetup{});
    if (!AppDelegate::prepareClimbs() || director->hasResourceError()) {
        const auto& errors = director->getResourceErrors();
        error_ = errors.empty() ? "the game could not be prepared" : errors.front();
        return;
    }
    ok_ = true;
}

// Members are freed after this body, so the director gives up platform_ here, before the
// NullPlatform it points to is gone.
ClimbReplayer::~ClimbReplayer() {
    sprig::Director* director = sprig::Director::getInstance();
    director->reset();
    director->setPlatform(previousPlatform_);
}

ClimbVerdict ClimbReplayer::replay(const std::string& version, long long seed, const std::string& input) {
    const auto started = std::chrono::steady_clock::now();
    if (!ok_) return refuse("the verifier is not ready: " + error_);
    if (input.size() > limits_.maxInputBytes) return refuse("the input is larger than 1 MiB");
    // Compared before the recording is parsed, so a player on another version is told to update
    // rather than given a parse error.
    if (version != gameVersion()) {
        ClimbVerdict v = refuse("the climb was played on version " + version + " and this server plays " +
                                gameVersion() + ": update the game");
        v.wrongVersion = true;
        return v;
    }
    ClimbRecording rec;
    std::string error;
    if (!parseClimbRecording(input, rec, error)) return refuse("the input: " + error);
    if (rec.version != version) {
        ClimbVerdict v = refuse("the recording says version " + rec.version + ": update the game");
        v.wrongVersion = true;
        return v;
    }
    if (rec.setup.seed != seed) return refuse("the seed is not the recording's");
    const ClimbSetup& setup = rec.setup;
    // The negated range test also refuses a NaN, for which both comparisons are false.
    if (!(setup.sensitivity >= GameSettingLayer::kMinXFactor && setup.sensitivity <= GameSettingLayer::kMaxXFactor)) {
        return refuse("the sensitivity is outside what the settings allow");
    }
    // isGameFade compares exactly, which works because a recorded fade reads back as the same
    // float: 0.100000001 becomes 0.1f.
    if (!isGameFade(setup.fadeSeconds)) return refuse("the climb does not start the way the game starts one");
    // With events in frame order the last one stands for all. The loop below runs frames 0 to
    // maxFrames - 1, so an event at maxFrames would never be delivered.
    if (!rec.events.empty() && rec.events.back().frame >= limits_.maxFrames) {
        return refuse("the climb is longer than 30 minutes of game time");
    }

    sprig::Director* director = sprig::Director::getInstance();
    director->reset();
    platform_ = std::make_unique<sprig::NullPlatform>(setup.screenWidth, setup.screenHeight);
    director->setPlatform(platform_.get());
    // The carried state has to be in place before the stage runs, as frame 0 already builds the
    // game scene.
    if (!setup.carry.restore(error)) return refuse("the carried state: " + error);

    director->runWithScene(createClimbStage(setup));
    ClimbFeed feed(rec.events);
    GameGlobal* global = Singleton<GameGlobal>::instance();
    for (std::uint64_t frame = 0; frame < limits_.maxFrames; ++frame) {
        feed.deliver(frame);
        director->stepFrame(false);
        // Tested before the quit and the departure, so a climb that settles in this frame keeps
        // its score.
        if (global->objectsLayer && global->objectsLayer->getIsSettled()) {
            ClimbVerdict v;
            v.scored = true;
            v.score = TotalScore;
            v.frames = frame + 1;
            director->reset();
            return v;
        }
        if (director->isEnding()) return refuse("the climb was quit before it ended", frame + 1);
        // Once built, the game scene stays until the settlement screen: a climb that left it (restart
        // or back to the title from the pause menu) has no score.
        if (frame > 0 && global->mainLayer == nullptr) {
            director->reset();
            return refuse("the climb was left before it ended", frame + 1);
        }
        // The clock is read once in 1024 frames, at 1023, 2047 and so on, so a run can pass the
        // limit by up to that many frames. started was taken on entry, so parsing counts too.
        if ((frame & 1023) == 1023 && std::chrono::steady_clock::now() - started > limits_.maxWall) {
            director->reset();
            return refuse("the climb took too long to check", frame + 1);
        }
    }
    director->reset();
    return refuse("the climb is longer than 30 minutes of game time", limits_.maxFrames);
}
