// The frame loop of a run: input at its frame, background frames that do not advance game time, the
// exit statuses, screenshots, window pacing on a virtual clock, and recordings that replay the same run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "apps/desktop/DemoApp.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/assets/ImageCodec.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/runner/Runner.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/JsonReader.h"

namespace {

using sprig::Director;
using sprig::InputEvent;
using sprig::InputType;

// What the probe scene saw, with the number of game steps taken when it saw it.
struct Seen {
    // Counted from the run's launch by ProbeApp::steps(), so a second run in the same process
    // starts from zero again.
    std::uint64_t step;
    std::string what;
    float x = 0, y = 0;
};

// The layer holds a pointer to the app while the app's launch creates the layer. ProbeLayer's
// members that use the app are therefore defined after ProbeApp.
class ProbeApp;

// Writes what it receives into the app rather than into itself: the tests read the results after
// runApplication returns, when the scene has been taken down but the app on the test's stack still
// stands.
class ProbeLayer : public sprig::Layer {
public:
    // The app pointer is set only once createWithInit has returned, so init code of this layer
    // could not use it. Without scheduleUpdate the update count would stay at zero.
    static ProbeLayer* create(ProbeApp* app) {
        auto* layer = sprig::createWithInit<ProbeLayer>();
        layer->app_ = app;
        layer->scheduleUpdate();
        return layer;
    }
    void onEnter() override;
    void update(float) override;

private:
    void note(const char* what, sprig::Touch* t);
    ProbeApp* app_ = nullptr;
};

// An application whose launch can be steered from a test through onLaunch, launchResult and
// errorAtUpdate, all to be set before the run. The remaining fields collect what happened and are
// read afterwards.
class ProbeApp : public sprig::Application {
public:
    // The order matters: the step count is taken first so that steps() is valid for whatever
    // follows, and onLaunch runs before the result is looked at. A refused launch returns before a
    // scene is made, so no layer exists and no update is counted.
    bool applicationDidFinishLaunching() override {
        launched = true;
        firstStep = Director::getInstance()->getTotalFrames();
        if (onLaunch) onLaunch();
        if (!launchResult) return false;
        sprig::Scene* scene = sprig::Scene::create();
        scene->addChild(ProbeLayer::create(this));
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    // The entry is written before the animation stops, so it carries the step count at which game
    // time came to rest. The foreground entry does the same before the restart, and the two can be
    // compared.
    void applicationDidEnterBackground() override {
        seen.push_back({steps(), "background"});
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        seen.push_back({steps(), "foreground"});
        Director::getInstance()->startAnimation();
    }

    // Game steps taken since launch (the director counts them over the whole process).
    std::uint64_t steps() const { return Director::getInstance()->getTotalFrames() - firstStep; }

    bool launched = false;
    bool launchResult = true;
    std::uint64_t firstStep = 0;
    std::function<void()> onLaunch;
    // The default of -1 matches no update, because the count starts at 0 and only grows.
    int errorAtUpdate = -1;  // reports a damaged asset in that update (0 = the first)
    std::vector<Seen> seen;
    int updates = 0;
};

// The base class enters first, then the listeners are tied to this node. The began handler returns
// true to take the touch, so that its release is reported too. Only key releases are noted, so a
// press and release of one key gives a single entry.
void ProbeLayer::onEnter() {
    Layer::onEnter();
    auto* touch = sprig::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](sprig::Touch* t, sprig::Event*) { note("began", t); return true; };
    touch->onTouchEnded = [this](sprig::Touch* t, sprig::Event*) { note("ended", t); };
    auto* keys = sprig::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](sprig::KeyCode k, sprig::Event*) {
        app_->seen.push_back({app_->steps(), "key " + std::to_string(static_cast<int>(k))});
    };
    auto* d = Director::getInstance()->getEventDispatcher();
    d->addEventListenerWithSceneGraphPriority(touch, this);
    d->addEventListenerWithSceneGraphPriority(keys, this);
}

// The comparison comes before the increment: with errorAtUpdate 0 the error is raised in the first
// update, and that update is still counted, leaving updates at 1.
void ProbeLayer::update(float) {
    if (app_->updates == app_->errorAtUpdate) Director::getInstance()->reportResourceError("ATLAS: x.ccz: damaged");
    ++app_->updates;
}

void ProbeLayer::note(const char* what, sprig::Touch* t) {
    app_->seen.push_back({app_->steps(), what, t->getLocation().x, t->getLocation().y});
}

// A null platform that counts what is drawn and gives a small picture for screenshots.
class CountingPlatform : public sprig::NullPlatform {
public:
    using NullPlatform::NullPlatform;
    // The count lets a test tell frames that were drawn from frames that were only stepped.
    void render(const sprig::RenderList& list) override {
        NullPlatform::render(list);
        ++renders;
    }
    // Fills 3 × 2 pixels of four bytes, 24 bytes in all. The odd little size is what the
    // screenshot test looks for again in the decoded files.
    bool readPixels(sprig::Image& out) override {
        out.width = 3;
        out.height = 2;
        out.rgba.assign(3 * 2 * 4, 200);
        return true;
    }
    void showErrorMessage(const std::string& message) override { shown.push_back(message); }
    int renders = 0;
    std::vector<std::string> shown;  // the messages put in a dialog
};

// A window on a virtual clock: presenting a frame waits for the display's next refresh, plus what the
// drawing itself costs; sleeping moves the clock on. Input can be queued for a given poll.
class VirtualWindowPlatform : public CountingPlatform {
public:
    // Turns the rate into a period in seconds, so 120 Hz becomes 1/120. The cost is in seconds as
    // well.
    VirtualWindowPlatform(double refreshHz, double renderCost = 0)
        : CountingPlatform(640, 960), refresh_(1.0 / refreshHz), cost_(renderCost) {}
    bool isHeadless() const override { return false; }
    double nowSeconds() override { return now_; }
    // A negative wait counts as none, so the clock cannot run backwards.
    void sleepSeconds(double s) override { now_ += std::max(0.0, s); }
    void render(const sprig::RenderList& list) override {
        CountingPlatform::render(list);
        // Moves to the next whole multiple of the period, then adds the cost. At 60 Hz a clock of
        // 100.0 is refresh 6000, so it goes to 6001/60, about 100.0167. The 1e-9 helps a time that
        // lies on a refresh but divides to a hair below it; otherwise floor would drop one and the
        // clock would stay where it was.
        now_ = (std::floor(now_ / refresh_ + 1e-9) + 1) * refresh_ + cost_;
    }
    // Polls are numbered from 0 and each call uses up one number, even when nothing is queued for
    // it. Events are appended, so what the caller already has in the list is kept.
    void pollEvents(std::vector<InputEvent>& out) override {
        auto it = atPoll_.find(polls_++);
        if (it != atPoll_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
    // Events queued for the same poll are delivered in the order they were added.
    void atPoll(int poll, const InputEvent& e) { atPoll_[poll].push_back(e); }
    double now() const { return now_; }

private:
    double refresh_, cost_;
    double now_ = 100.0;
    int polls_ = 0;
    std::map<int, std::vector<InputEvent>> atPoll_;
};

class RunnerTest : public bop42test::EngineTest {
protected:
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder. Removing it first clears anything left behind by an earlier process with the same
    // id.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("bop42-runner-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        options_.headless = true;
        // The asset folder holds no pictures, so a picture asked for by name is missing. The data
        // folder is only named here, not created.
        options_.assets = dir_.string();
        options_.dataDir = (dir_ / "data").string();
        options_.identity.name = "probe";
        options_.identity.storeFile = "probe.sqlite";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before the path is returned. Binary mode keeps the line ends exactly as given.
    std::string writeFile(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string readFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bop42test::JsonValue readDump() const { return bop42test::JsonReader::parse(readFile(options_.dumpFile)); }

    std::filesystem::path dir_;
    sprig::RunOptions options_;
};

TEST_F(RunnerTest, TheDemoRunsHeadlessForItsFramesAndDumpsItsLastScene) {
    CountingPlatform platform(540, 960);
    DemoApp app;
    options_.frames = 120;
    options_.dumpFile = path("d.json");
    EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitOk);
    EXPECT_EQ(platform.renders, 0);  // headless, and no screenshot asked for
    const auto dump = readDump();
    EXPECT_EQ(dump.at("frames").number, 120);
    EXPECT_EQ(dump.at("scene").string, "DemoSecondLayer");  // the fade to the second scene is over by now
    EXPECT_EQ(dump.at("tree").at("type").string, "Scene");
    // The engine is handed back as it was: the test platform, no scene.
    EXPECT_EQ(Director::getInstance()->getPlatform(), &bop42test::platform());
    // Later tests share the one Director of the process, so a scene left behind would leak into
    // them.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(RunnerTest, ScriptedInputArrivesBeforeTheStepOfItsFrame) {
    // A script line is a frame number, an action and its arguments; a line starting with # is
    // skipped. The quit in frame 8 comes long before the limit of 50.
    options_.inputFile = writeFile("in.txt", "# a tap, the back key, then quit\n3 tap 10 20\n5 key back\n8 quit\n");
    options_.frames = 50;
    options_.dumpFile = path("d.json");
    CountingPlatform platform;
    ProbeApp app;
    EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitOk);
    // The tap accounts for two entries and the key for one, while quit leaves no entry.
    ASSERT_EQ(app.seen.size(), 3u);
    EXPECT_EQ(app.seen[0].what, "began");
    EXPECT_EQ(app.seen[0].step, 3u);  // steps 0, 1, 2 are done; frame 3's has not run yet
    EXPECT_FLOAT_EQ(app.seen[0].x, 10);
    EXPECT_FLOAT_EQ(app.seen[0].y, 20);
    EXPECT_EQ(app.seen[1].what, "ended");
    // A tap is spread over two frames: pressed in frame 3, released in frame 4. The back key is
    // released in the very frame it is scripted for.
    EXPECT_EQ(app.seen[1].step, 4u);
    EXPECT_EQ(app.seen[2].what, "key 6");
    EXPECT_EQ(app.seen[2].step, 5u);
    EXPECT_EQ(readDump().at("frames").number, 9);  // quit in frame 8 ends the run after it
}

TEST_F(RunnerTest, BackgroundFramesCountButGameTimeStands) {
    CountingPlatform platform;
    options_.frames = 10;
    // The reference run without a pause; both runs have ten frames, so the difference in updates
    // is the pause alone.
    ProbeApp awake;
    ASSERT_EQ(sprig::runApplication(awake, platform, options_), sprig::kExitOk);

    options_.inputFile = writeFile("in.txt", "2 background\n6 foreground\n");
    options_.dumpFile = path("d.json");
    ProbeApp napping;
    ASSERT_EQ(sprig::runApplication(napping, platform, options_), sprig::kExitOk);
    ASSERT_EQ(napping.seen.size(), 2u);
    EXPECT_EQ(napping.seen[0].what, "background");
    EXPECT_EQ(napping.seen[1].what, "foreground");
    EXPECT_EQ(napping.seen[1].step - napping.seen[0].step, 0u);  // frames 2..5 took no step
    // Frames 2, 3, 4 and 5 are skipped, and the foreground line acts before the step of frame 6.
    // That leaves six updates out of ten.
    EXPECT_EQ(awake.updates - napping.updates, 4);
    EXPECT_EQ(readDump().at("frames").number, 10);
}

// The cases share one platform and one options_, so a case that changes an option has to put it
// back for the next. Each captured stderr must also be fetched before the next capture starts, as
// gtest allows one at a time.
TEST_F(RunnerTest, ExitStatusesSayWhyTheRunStopped) {
    CountingPlatform platform;
    options_.frames = 20;
    {
        SCOPED_TRACE("a malformed script: nothing starts");
        options_.inputFile = writeFile("bad.txt", "1 tap 1 2\n2 tap 1\n");
        ProbeApp app;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitBadInput);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "INPUT: " + options_.inputFile + ":2: tap needs X Y\n");
        EXPECT_FALSE(app.launched);
        // Left set, the bad script would stop the cases below in the same way.
        options_.inputFile.clear();
    }
    {
        SCOPED_TRACE("a missing picture at launch");
        ProbeApp app;
        // The app ignores the null sprite and reports a successful launch, so the exit status
        // comes from the error the engine noted, not from the app's return value.
        app.onLaunch = [] { EXPECT_EQ(sprig::Sprite::create("no/such/picture.png"), nullptr); };
        testing::internal::CaptureStderr();
        EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitResourceError);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("no/such/picture.png"), std::string::npos) << err;
        EXPECT_EQ(app.updates, 0);
    }
    {
        SCOPED_TRACE("a damaged asset found while the first frame runs");
        ProbeApp app;
        app.errorAtUpdate = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitResourceError);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = "probe: ATLAS: x.ccz: damaged\n";
        // Guards the subtraction below, which is unsigned and would wrap round if the output were
        // shorter than the line. Only the end is compared, so other messages may come before it.
        ASSERT_GE(err.size(), line.size());
        EXPECT_EQ(err.substr(err.size() - line.size()), line) << err;
        EXPECT_EQ(app.updates, 1);
    }
    {
        SCOPED_TRACE("a damaged asset later on: the scene is running, the run goes on");
        ProbeApp app;
        // Raised in the sixth update, once the first frame is past. The same report that ended the
        // run above now leaves the status at kExitOk and all twenty updates done.
        app.errorAtUpdate = 5;
        EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitOk);
        EXPECT_EQ(app.updates, 20);
    }
    {
        SCOPED_TRACE("an application that does not start");
        ProbeApp app;
        // No resource error is involved here, which sets this status apart from the missing
        // picture at launch.
        app.launchResult = false;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitLaunchFailed);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "probe: the application did not start\n");
    }
}

TEST_F(RunnerTest, TheStoreIsTheIdentitysFileInTheDataFolder) {
    CountingPlatform platform;
    ProbeApp app;
    // Writes a value so that the store is used during the run. The file must then appear under
    // dataDir with the name from identity.storeFile.
    app.onLaunch = [] { sprig::KeyValueStore::getInstance().setIntegerForKey("k", 7); };
    options_.frames = 2;
    ASSERT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitOk);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "data" / "probe.sqlite"));
}

TEST_F(RunnerTest, AStartStoppedByAnAssetIsShownInADialogInAWindowOnly) {
    options_.frames = 20;
    // A null message marks the cases in which no dialog may appear.
    const struct {
        const char* what;
        bool window;
        bool atLaunch;  // else in the first frame
        const char* message;
    } cases[] = {
        {"a window, a picture missing at launch", true, true, "IMAGE: no/such/picture.png not found in the search paths"},
        {"a window, an atlas damaged in the first frame", true, false, "ATLAS: x.ccz: damaged"},
        {"headless, at launch", false, true, nullptr},
        {"headless, in the first frame", false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualWindowPlatform window(60);
        CountingPlatform headless;
        // Both branches are lvalues and the window converts to its base, so this refers to the
        // chosen object itself and not to a copy. The platform is all that separates the window
        // cases from the headless ones: options_.headless keeps its value from SetUp.
        CountingPlatform& platform = c.window ? window : headless;
        ProbeApp app;
        if (c.atLaunch) app.onLaunch = [] { sprig::Sprite::create("no/such/picture.png"); };
        else app.errorAtUpdate = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitResourceError);
        const std::string err = testing::internal::GetCapturedStderr();
        if (!c.message) {
            EXPECT_TRUE(platform.shown.empty());
            continue;
        }
        // The same words as the line on stderr.
        EXPECT_EQ(platform.shown, std::vector<std::string>{c.message});
        EXPECT_NE(err.find(std::string("probe: ") + c.message + "\n"), std::string::npos) << err;
    }
    {
        SCOPED_TRACE("a window whose run goes well shows nothing");
        VirtualWindowPlatform window(60);
        ProbeApp app;
        EXPECT_EQ(sprig::runApplication(app, window, options_), sprig::kExitOk);
        EXPECT_TRUE(window.shown.empty());
    }
}

TEST_F(RunnerTest, ScreenshotsDrawTheirFrameAndWriteIt) {
    CountingPlatform platform;
    ProbeApp app;
    options_.frames = 10;
    // Frame 7 is asked for twice and drawn once, which with frame 2 makes two renders. Frame 30
    // lies past the end of a ten-frame run, so it is logged as not taken and leaves no file.
    options_.screenshots = {{2, path("two.png")}, {7, path("seven.png")}, {7, path("again.png")}, {30, path("late.png")}};
    bop42test::LogCapture log;
    ASSERT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitOk);
    EXPECT_EQ(platform.renders, 2);  // headless draws only the frames that are photographed
    for (const char* name : {"two.png", "seven.png", "again.png"}) {
        SCOPED_TRACE(name);
        std::ifstream in(path(name), std::ios::binary);
        // The extra parentheses round the first iterator are needed: without them the line would
        // declare a function.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        sprig::Image image;
        std::string error;
        ASSERT_TRUE(sprig::decodeImage(bytes.data(), bytes.size(), image, error)) << error;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
    }
    EXPECT_TRUE(log.contains("SCREENSHOT: 2 -> " + path("two.png")));
    EXPECT_TRUE(log.contains("SCREENSHOT: 7 -> " + path("again.png")));
    EXPECT_TRUE(log.contains("SCREENSHOT: 30 -> " + path("late.png") + " not taken"));
    EXPECT_FALSE(std::filesystem::exists(path("late.png")));
}

TEST_F(RunnerTest, AWindowRunStepsSixtyTimesASecondWhateverTheRefresh) {
    const struct {
        double hz;
        double renderCost;
        std::uint64_t frames;
        // Fewer than the steps when several steps share one picture. In the slow case 41 steps in
        // 11 pictures is one step for the first and four for each of the ten others.
        int renders;
    } cases[] = {
        {60, 0, 60, 60},
        {120, 0, 60, 60},  // a step every second refresh
        {144, 0, 60, 60},
        {30, 0, 60, 30},   // two steps a refresh, the last one drawn
        // Far too slow: each late frame catches up four steps at most, the rest is dropped.
        {60, 0.1, 41, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("refresh " + std::to_string(c.hz) + " Hz, render cost " + std::to_string(c.renderCost));
        VirtualWindowPlatform platform(c.hz, c.renderCost);
        ProbeApp app;
        // SetUp asks for a headless run; pacing by the clock needs this turned off.
        options_.headless = false;
        options_.frames = c.frames;
        const double start = platform.now();
        ASSERT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitOk);
        EXPECT_EQ(app.updates, static_cast<int>(c.frames));
        EXPECT_EQ(platform.renders, c.renders);
        // The slow case is left out because it drops time on purpose. A picture there takes seven
        // refreshes, so 11 of them last about 1.28 s, while 41 steps are only 0.68 s of game time.
        if (c.renderCost == 0) {
            // Real time kept pace with game time: the last step waits for its refresh at most.
            EXPECT_NEAR(platform.now() - start, static_cast<double>(c.frames) / 60.0, 1.0 / 60 + 1.0 / c.hz);
        }
    }
}

// A host with frames of its own (a browser's animation frames) steps the run itself, several steps a
// frame: the run ends as the same headless run does.
TEST_F(RunnerTest, ARunSteppedFromOutsideEndsAsTheSameHeadlessRun) {
    options_.inputFile = writeFile("in.txt", "3 tap 10 20\n40 tap 270 480\n90 tilt 0.3\n");
    options_.frames = 120;
    options_.dumpFile = path("whole.json");
    {
        // The first app and platform go out of scope before the stepped run begins, so the two
        // runs share only the options and the files.
        CountingPlatform platform(540, 960);
        DemoApp app;
        ASSERT_EQ(sprig::runApplication(app, platform, options_), sprig::kExitOk);
    }
    const std::string whole = readFile(options_.dumpFile);

    // Changed before the session is made, so the stepped run writes to a file of its own.
    options_.dumpFile = path("stepped.json");
    CountingPlatform platform(540, 960);
    DemoApp app;
    // Takes the same arguments as runApplication, but the caller drives it: start once, advance
    // until finished, then finish. Thirty calls of four steps make up the 120 frames.
    sprig::RunSession session(app, platform, options_);
    ASSERT_EQ(session.start(), sprig::kExitOk);
    while (!session.finished()) ASSERT_EQ(session.advance(4, true), sprig::kExitOk);
    EXPECT_EQ(session.frames(), 120u);
    // The status passed in comes back when nothing went wrong. The dump is read only after this
    // call.
    EXPECT_EQ(session.finish(sprig::kExitOk), sprig::kExitOk);
    EXPECT_EQ(readFile(options_.dumpFile), whole);
    EXPECT_EQ(platform.renders, 30);  // the last step of each frame drawn
}

TEST_F(RunnerTest, ARecordedWindowRunReplaysHeadlessToTheSameState) {
    VirtualWindowPlatform window(120);
    InputEvent down;
    down.type = InputType::TouchDown;
    // A fraction that binary holds exactly, like the tilt of 0.125 below, so the text in the
    // recording gives back the same number.
    down.x = 100.25f;
    down.y = 300;
    InputEvent up = down;
    up.type = InputType::TouchUp;
    InputEvent tilt;
    tilt.type = InputType::Tilt;
    tilt.ax = 0.125f;
    InputEvent keyDown;
    keyDown.type = InputType::KeyDown;
    keyDown.key = sprig::KeyCode::Enter;
    InputEvent keyUp = keyDown;
    keyUp.type = InputType::KeyUp;
    // Input is read once for each step, so poll k is frame k; the second scene takes touches from frame
    // 103 on, when its fade is over.
    window.atPoll(110, down);
    window.atPoll(111, up);
    window.atPoll(112, tilt);
    // Repeats the reading of the frame before, and the recording has no line for it: only a
    // changed tilt is written.
    window.atPoll(113, tilt);
    // The press has no line of its own in the recording. The key appears once, as "key enter" in
    // frame 117, where it is released.
    window.atPoll(115, keyDown);
    window.atPoll(117, keyUp);

    options_.headless = false;
    options_.frames = 130;
    options_.seed = 99;
    options_.recordFile = path("rec.txt");
    options_.dumpFile = path("window.json");
    DemoApp first;
    ASSERT_EQ(sprig::runApplication(first, window, options_), sprig::kExitOk);
    EXPECT_EQ(readFile(options_.recordFile),
              "# seed 99\n110 down 100.25 300\n111 up 100.25 300\n112 tilt 0.125\n117 key enter\n");

    CountingPlatform headless;
    // The copy carries over the frame limit and the seed of 99, both of which the replay needs to
    // match. recordFile is then cleared, so the replay does not write over the recording it reads.
    sprig::RunOptions replay = options_;
    replay.headless = true;
    replay.recordFile.clear();
    replay.inputFile = path("rec.txt");
    replay.dumpFile = path("replay.json");
    DemoApp second;
    ASSERT_EQ(sprig::runApplication(second, headless, replay), sprig::kExitOk);
    const std::string a = readFile(options_.dumpFile), b = readFile(replay.dumpFile);
    // Compares the documents as text, so a difference in any dumped node, number or stored value
    // fails the test.
    EXPECT_EQ(a, b);
    // The tap moved the second scene's marker off its starting place, so the runs had something to agree on.
    EXPECT_NE(a.find("DemoSecondLayer"), std::string::npos);
}

}  // namespace
