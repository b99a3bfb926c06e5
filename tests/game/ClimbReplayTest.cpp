// A climb played as the player plays it (into the game scene from the title's update or from an
// action, after earlier climbs or not, on several screens) replays to the same settlement score, frame
// for frame, in a fresh ClimbReplayer that knows nothing but the recording.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "App/GameVersion.h"
#include "Game/Climb/ClimbRecording.h"
#include "Game/Climb/ClimbReplay.h"
#include "WorldFixture.h"
#include "engine/actions/BasicActions.h"
#include "engine/app/Director.h"
#include "engine/platform/null/NullPlatform.h"
#include "engine/runner/InputScript.h"

namespace {

using worldtest::global;

// Calls startClimb from a node's update (as the title does) or from an action (the tutorial, a restart).
class Launcher : public sprig::Node {
public:
    // Follows the engine's two-step creation: the node is autoreleased, so it lives on only once a
    // parent holds it. Both settings are stored before it is returned, because onEnter reads them.
    static Launcher* create(bool fromAction, float fade) {
        auto* l = new Launcher();
        l->init();
        l->autorelease();
        l->fromAction_ = fromAction;
        l->fade_ = fade;
        return l;
    }
    // Picks the path by which startClimb is reached. The two paths call it at different points of
    // a frame, and the recording has to note which one it was for a replay to match.
    void onEnter() override {
        sprig::Node::onEnter();
        if (fromAction_) {
            runAction(sprig::Sequence::create(
                {sprig::DelayTime::create(0.1f), sprig::CallFunc::create([this] { GameMainLayer::startClimb(fade_); })}));
        } else {
            scheduleUpdate();
        }
    }
    void update(float) override {
        // Testing for exactly 7 starts the climb once; later updates count on without starting
        // another.
        if (++frames_ == 7) GameMainLayer::startClimb(fade_);
    }

private:
    bool fromAction_ = false;
    float fade_ = 0.5f;
    int frames_ = 0;
};

// Wandering tilts and a mouth throw now and then, from climb frame 1.
std::vector<sprig::ScriptedEvent> wander(unsigned seed) {
    // The generator is seeded from the argument alone, so the same seed gives the same list of
    // events on each call.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> tilt(-0.5f, 0.5f);
    std::vector<sprig::ScriptedEvent> events;
    for (std::uint64_t f = 1; f < 3000; f += 17) {
        sprig::InputEvent e{sprig::InputType::Tilt};
        // Tilts are rounded to hundredths, so 0.137 becomes 0.14.
        e.ax = std::round(tilt(random) * 100) / 100;
        events.push_back({f, e});
        // Frames run 1, 18, 35 and so on, and 85 is five such steps, so a tap comes with every
        // fifth tilt: at 1, 86, 171. Its release follows one frame later, at the same spot.
        if (f % 85 == 1) {
            sprig::InputEvent down{sprig::InputType::TouchDown, 200.0f + static_cast<float>(f % 300), 700};
            sprig::InputEvent up{sprig::InputType::TouchUp, 200.0f + static_cast<float>(f % 300), 700};
            events.push_back({f, down});
            events.push_back({f + 1, up});
        }
    }
    // The sort must be stable: a tilt and a touch of the same frame keep the order in which they
    // were added, live and in the recording.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return events;
}

// A score of -1 means that the climb never started or never settled, which the callers check
// before comparing anything. The frames include the one in which the scene was built.
struct Played {
    ClimbSetup setup;
    int score = -1;
    std::uint64_t frames = 0;
};

// Plays a climb live with playLive and writes the same setup and events as text with recording, so
// that both sides of a comparison come from one list of events.
class ClimbReplayTest : public worldtest::WorldTest {
protected:
    // One climb, live: the launcher starts it, the events are delivered counting from the frame in
    // which the game scene was built, until the settlement screen comes.
    Played playLive(bool fromAction, float fade, const std::vector<sprig::ScriptedEvent>& events) {
        sprig::Director* director = sprig::Director::getInstance();
        // The last climb's scene ends first, as it does on the way through the blank scene.
        if (director->getRunningScene()) director->reset();
        sprig::Scene* stage = sprig::Scene::create();
        stage->addChild(Launcher::create(fromAction, fade));
        director->runWithScene(stage);
        // Waits for the launcher to build the game scene. A main layer left registered by an
        // earlier climb would end this wait at once and hand over the wrong setup, hence the reset
        // above.
        for (int i = 0; i < 600 && global()->mainLayer == nullptr; ++i) step();
        Played p;
        if (global()->mainLayer == nullptr) {
            ADD_FAILURE() << "the climb did not start";
            return p;
        }
        p.setup = global()->mainLayer->getClimbSetup();
        ClimbFeed feed(events);
        // The building frame is frame 0, so counting starts at 1, and events go in before the step
        // that is to see them. A climb that settles at c = 500 has therefore lasted 501 frames.
        for (std::uint64_t c = 1; c < 20000; ++c) {
            feed.deliver(c);
            step();
            if (global()->objectsLayer && global()->objectsLayer->getIsSettled()) {
                p.score = TotalScore;
                p.frames = c + 1;
                return p;
            }
        }
        return p;
    }

    // Event frames are written as they stand, since they already count from the climb's own frame
    // 0.
    static std::string recording(const ClimbSetup& setup, const std::vector<sprig::ScriptedEvent>& events) {
        std::string text = climbHeaderText(setup);
        for (const auto& e : events) text += sprig::formatInputLine(e.frame, e.event) + "\n";
        return text;
    }
};

TEST_F(ClimbReplayTest, LiveClimbsReplayToTheirScore) {
    struct Case {
        const char* name;
        bool fromAction;
        float fade;
        int earlierClimbs;
        unsigned inputSeed;
    };
    const Case cases[] = {
        {"from the title's update", false, 0.5f, 0, 1},
        {"from the tutorial's action", true, 0.5f, 0, 2},
        {"a restart after two climbs", true, 0.1f, 2, 3},
        {"from the title after a climb", false, 0.5f, 1, 4},
    };
    AppDelegate app(ClimbSetup{});
    ASSERT_TRUE(AppDelegate::prepareClimbs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixed clock, 1001 to 1004 over the four cases, keeps the time the game reads the same
        // from run to run.
        sprig::WallClock::setFixed(1000 + c.inputSeed);
        // Earlier climbs change state that the next one starts from. The replayer has not played
        // them, so whatever matters must reach it through the setup in the header.
        for (int i = 0; i < c.earlierClimbs; ++i) {
            ASSERT_GE(playLive(true, 0.1f, wander(100 + i)).score, 0) << "an earlier climb did not end";
        }
        const auto events = wander(c.inputSeed);
        const Played live = playLive(c.fromAction, c.fade, events);
        ASSERT_GE(live.score, 0) << "the climb did not end";
        EXPECT_EQ(live.setup.builtInAction, c.fromAction);
        const std::string text = recording(live.setup, events);

        ClimbVerdict v;
        {
            // The inner block destroys the replayer before the test takes the platform and screen
            // size back. The resources come from the environment variable if it is set, otherwise
            // from the path built into the test.
            ClimbReplayer replayer(std::getenv("BOP42_RESOURCES") ? std::getenv("BOP42_RESOURCES") : BOP42_SOURCE_RESOURCES);
            ASSERT_TRUE(replayer.ok()) << replayer.error();
            v = replayer.replay(gameVersion(), live.setup.seed, text);
        }
        EXPECT_TRUE(v.scored) << v.reason;
        EXPECT_EQ(v.score, live.score);
        // Equal frame counts catch a replay that drifted and still happened to reach the same
        // score.
        EXPECT_EQ(v.frames, live.frames);
        // The replayer leaves the engine to the test as it found it.
        sprig::Director::getInstance()->setPlatform(&bop42test::platform());
        sprig::Director::getInstance()->getOpenGLView()->setFrameSize(640, 960);
        worldtest::useGameResources();
    }
}

TEST_F(ClimbReplayTest, RecordingsThatAreNotClimbsAreRefusedWithAReason) {
    AppDelegate app(ClimbSetup{});
    ASSERT_TRUE(AppDelegate::prepareClimbs());
    ClimbSetup setup;
    setup.seed = 5;
    setup.carry = ClimbCarry::capture();
    // This text is sound for seed 5, so a case built from it is refused for the one thing it
    // changes.
    const std::string good = climbHeaderText(setup) + "1 tilt 0.1\n";
    struct Case {
        std::string text;
        long long seed;
        const char* reason;
    };
    std::string badDeck = good;
    badDeck.replace(badDeck.find("level1=") + 7, 1, "9");
    std::string fast = good;
    // Matches the default sensitivity of 40 as the header writes it; if that default changes, this
    // search text has to change too.
    fast.replace(fast.find("sensitivity=40"), 14, "sensitivity=400");
    // The first case leaves the text alone and asks for seed 6 instead. Frame 108001 is one past
    // 30 minutes at 60 frames a second (30 * 60 * 60 = 108000), and the last text is one byte over
    // the size limit.
    const Case cases[] = {
        {good, 6, "seed"},
        {"# seed 5\n1 tilt 0.1\n", 5, "header"},
        {badDeck, 5, "deck"},
        {fast, 5, "sensitivity"},
        {good + "x tilt\n", 5, "line"},
        {good + "108001 tilt 0.2\n", 5, "30 minutes"},
        {std::string(kMaxClimbBytes + 1, '#'), 5, "1 MiB"},
    };
    // One replayer takes all the cases in turn, so a refusal must leave it able to judge the next
    // recording.
    ClimbReplayer replayer(std::getenv("BOP42_RESOURCES") ? std::getenv("BOP42_RESOURCES") : BOP42_SOURCE_RESOURCES);
    ASSERT_TRUE(replayer.ok()) << replayer.error();
    for (const Case& c : cases) {
        const ClimbVerdict v = replayer.replay(gameVersion(), c.seed, c.text);
        EXPECT_FALSE(v.scored);
        EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
    }
    // Seed and text are both good here, so the version alone causes the refusal, and it is flagged
    // apart from the other reasons.
    const ClimbVerdict old = replayer.replay("0.9+000000000000", 5, good);
    EXPECT_TRUE(old.wrongVersion);
    EXPECT_NE(old.reason.find("update the game"), std::string::npos);
    // The engine is shared by the whole test program, so the test platform and the 640 x 960
    // screen are put back for whatever runs next.
    sprig::Director::getInstance()->setPlatform(&bop42test::platform());
    sprig::Director::getInstance()->getOpenGLView()->setFrameSize(640, 960);
}

}  // namespace
