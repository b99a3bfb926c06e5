// The end of a run as a player goes through it: the settlement screen slides up over the world for half a
// second, the name dialog pops in 0.6 s after it opened. The back key at any moment of the slide gives an
// exit menu that covers the screen and answers where it is drawn; leaving at once, or quitting (the menu,
// the input's quit, SIGTERM to a window run) never loses the score, and a typed name goes with it.
// Every tap is at a position read from a dump of the same run at the same frame.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DumpLook.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::findAll;
using e2e::findType;
using e2e::JsonValue;
using e2e::num;
using e2e::stored;
using e2e::tapAt;

constexpr int kSlideFrames = 30;   // 0.5 s
constexpr int kDialogFrames = 36;  // 0.6 s after the screen opened

std::string at(int frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }

class SettleFlow : public e2e::ProgramTest, public ::testing::WithParamInterface<e2e::ScreenShape> {
protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        if (::testing::Test::IsSkipped()) return;
        // A player who has been through the tutorial once: the start sign leads straight into a game.
        const double h = height();
        const std::string start = tapWhereTheDumpPuts(e2e::startSign(), 60, std::string("--size ") + GetParam().size);
        std::string tutorial = start + at(900, "tilt -0.8") + at(960, "tilt 0");
        for (int k = 0; k < 15; ++k) tutorial += at(1800 + 24 * k, "tap 320 " + std::to_string(h * 3 / 4 + 60));
        tutorial += at(3100, "tap 540 100");
        std::ofstream(path("tutorial.txt")) << tutorial;
        const e2e::Outcome o = run(std::string("--headless --seed 5 --size ") + GetParam().size +
                                   " --input tutorial.txt --data-dir tutored --frames 3300");
        ASSERT_EQ(o.status, 0) << o.err;
        // Into the game, then a hard tilt that soon makes the hero miss a board, after a little climb.
        game_ = start + at(400, "tilt 0.8");
        settle_ = firstFrameWithTheSettlementScreen();
        ASSERT_GT(settle_, 400) << "the run never ended";
    }

    double height() const { return GetParam().height; }

    // The game script plus `more`, from the tutored data, up to `frames`; the dump it leaves.
    JsonValue runTo(const std::string& more, int frames, const std::string& extra = "") {
        writeScript(more);
        freshData();
        const std::string dump = "d" + std::to_string(++runs_) + ".json";
        const e2e::Outcome o = run(std::string("--headless --seed 7 --size ") + GetParam().size +
                                   " --input in.txt --data-dir data --frames " + std::to_string(frames) + " --dump " +
                                   dump + " " + extra);
        EXPECT_EQ(o.status, 0) << o.err;
        return bop42test::JsonReader::parse(read(path(dump)));
    }

    // The frame by which the name dialog has popped in and come to rest.
    int dialogAtRest() const { return settle_ + kDialogFrames + 30; }
    // A tap on the name field where a run to `frame` draws it; "" when there is no field.
    std::string tapOnTheNameField(int frame) {
        const JsonValue dialogUp = runTo("", frame);
        const JsonValue* field = findType(dialogUp.at("tree"), "EditBox");
        return field ? tapAt(frame, *field) : std::string();
    }

    void writeScript(const std::string& more) { std::ofstream(path("in.txt"), std::ios::trunc) << game_ << more; }
    void freshData() {
        fs::remove_all(path("data"));
        fs::copy(path("tutored"), path("data"), fs::copy_options::recursive);
    }

    int firstFrameWithTheSettlementScreen() {
        int lo = 400, hi = 3000;  // no screen at lo; at hi there must be one
        if (!findType(runTo("", hi).at("tree"), "GameSettleLayer")) return -1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (findType(runTo("", mid).at("tree"), "GameSettleLayer") ? hi : lo) = mid;
        }
        return hi;
    }

    std::string game_;
    int settle_ = -1;  // the first frame at which the settlement screen is there
    int runs_ = 0;
};

// The menu items of the first node of `type` (menus in drawing order), in their order.
std::vector<const JsonValue*> buttonsOf(const JsonValue& tree, const char* type) {
    std::vector<const JsonValue*> items;
    const JsonValue* owner = findType(tree, type);
    if (!owner) return items;
    std::vector<const JsonValue*> menus;
    findAll(*owner, "Menu", menus);
    for (const JsonValue* menu : menus) {
        for (const JsonValue& child : menu->at("children").array) items.push_back(&child);
    }
    return items;
}

bool onScreen(const JsonValue& node, double height) {
    return num(node, "screenX") > 0 && num(node, "screenX") < 640 && num(node, "screenY") > 0 &&
           num(node, "screenY") < height;
}

// The settlement screen's bottom menu: back to the title, then restart.
enum Button { kHome = 0, kRestart = 1 };
// The dialog's buttons: confirm, then close. The exit menu's: continue, then quit.
enum DialogButton { kOk = 0, kClose = 1 };
enum ExitButton { kContinue = 0, kQuit = 1 };

struct Moment {
    const char* when;
    int offset;  // frames after the screen appeared
    DialogButton sign;
    Button leave;
};

TEST_P(SettleFlow, TheBackKeyDuringTheSlideGivesAMenuThatCoversTheScreenThenContinueAndSign) {
    const double h = height();
    const Moment moments[] = {
        {"at the start of the slide", 0, kOk, kRestart},
        {"in the middle of the slide", kSlideFrames / 2, kClose, kHome},
        {"at the end of the slide", kSlideFrames, kOk, kHome},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.when);
        const int back = settle_ + m.offset;
        std::string script = at(back, "key back");
        // A few frames later, while the screen may still rise: the menu covers the screen, its buttons on it.
        const int look = back + 8;
        const JsonValue menuUp = runTo(script, look, "--screenshot " + std::to_string(look) + ":menu.png");
        const JsonValue* menu = findType(menuUp.at("tree"), "EndGameMenuLayer");
        ASSERT_NE(menu, nullptr);
        EXPECT_NEAR(num(*menu, "screenX"), 0, 0.01);
        EXPECT_NEAR(num(*menu, "screenY"), 0, 0.01) << "the veil is off the screen";
        const auto exitButtons = buttonsOf(menuUp.at("tree"), "EndGameMenuLayer");
        ASSERT_EQ(exitButtons.size(), 2u);
        for (const JsonValue* b : exitButtons) {
            EXPECT_TRUE(onScreen(*b, h));
            EXPECT_NEAR(num(*b, "screenY"), h / 2, 1);
        }
        // A second back key adds no second menu.
        script += at(look, "key back");
        script += tapAt(look + 1, *exitButtons[kContinue]);

        // After continue, the screen at rest and the dialog popped in. (A dump is written as the run ends,
        // which is a quit: the store and the dialog show what quitting did, so the checks come after the
        // player has left the screen.)
        const int signAt = std::max(look + 10, dialogAtRest());
        const JsonValue dialogUp = runTo(script, signAt);
        EXPECT_EQ(findType(dialogUp.at("tree"), "EndGameMenuLayer"), nullptr) << "continue did not close the menu";
        const JsonValue* dialog = findType(dialogUp.at("tree"), "SignDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(num(*dialog, "scaleX"), 1) << "popped in";
        const auto dialogButtons = buttonsOf(dialogUp.at("tree"), "SignDialog");
        ASSERT_EQ(dialogButtons.size(), 2u);
        const JsonValue* field = findType(dialogUp.at("tree"), "EditBox");
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(onScreen(*field, h));
        const auto bottom = buttonsOf(dialogUp.at("tree"), "GameSettleLayer");
        ASSERT_GE(bottom.size(), 2u);
        ASSERT_TRUE(onScreen(*bottom[m.leave], h));
        const int leaveAt = signAt + 10;
        script += tapAt(signAt, *field) + at(signAt + 2, "text Ann") + tapAt(signAt + 4, *dialogButtons[m.sign]) +
                  tapAt(leaveAt, *bottom[m.leave]);

        const JsonValue left = runTo(script, leaveAt + 90);
        EXPECT_EQ(left.at("scene").string, m.leave == kRestart ? "GameMainLayer" : "GameStartLayer");
        EXPECT_GT(std::atoi(stored(left, "FirstScoreKey").c_str()), 0);
        EXPECT_EQ(stored(left, "FirstNameKey"), "Ann") << "not signed through the dialog's button";
        EXPECT_EQ(stored(left, "SecondScoreKey"), "") << "entered once";
    }
}

// Restart or home pressed while the screen still rises, before the dialog could pop in: the score that
// earned its place is entered unsigned.
TEST_P(SettleFlow, LeavingInTheFirstSixTenthsOfASecondEntersTheScoreUnsigned) {
    for (const Button leave : {kRestart, kHome}) {
        SCOPED_TRACE(leave == kRestart ? "restart" : "home");
        const int tap = settle_ + kSlideFrames;  // the buttons have risen into sight; 0.1 s before the dialog
        const JsonValue rising = runTo("", tap);
        const auto bottom = buttonsOf(rising.at("tree"), "GameSettleLayer");
        ASSERT_GE(bottom.size(), 2u);
        ASSERT_TRUE(onScreen(*bottom[leave], height()));
        const JsonValue left = runTo(tapAt(tap, *bottom[leave]), tap + 90);
        EXPECT_EQ(left.at("scene").string, leave == kRestart ? "GameMainLayer" : "GameStartLayer");
        EXPECT_GT(std::atoi(stored(left, "FirstScoreKey").c_str()), 0) << "the score was thrown away";
        EXPECT_EQ(stored(left, "FirstNameKey"), "");
    }
}

// At rest, the bottom buttons stand clear of the screen's bottom edge on every shape: a button on the
// edge sits under a phone's home bar and a thumb can hardly reach it.
TEST_P(SettleFlow, TheBottomButtonsStandClearOfTheScreenEdge) {
    const JsonValue rest = runTo("", settle_ + kSlideFrames + 30);
    const auto bottom = buttonsOf(rest.at("tree"), "GameSettleLayer");
    ASSERT_GE(bottom.size(), 2u);
    for (const Button b : {kHome, kRestart}) {
        const auto& box = bottom[b]->at("screenBox").array;  // left, bottom, right, top
        EXPECT_GE(box.at(1).number, 20) << "a bottom button stands on the screen's edge";
        EXPECT_LT(box.at(3).number, height());
    }
}

// The player types a name and quits instead of confirming: through the exit menu, or the window's close
// (the input's quit). The score goes in under the field's text.
TEST_P(SettleFlow, QuittingWithANameTypedEntersItWithTheScore) {
    const int typeAt = dialogAtRest();
    const std::string tapOnTheField = tapOnTheNameField(typeAt);
    ASSERT_FALSE(tapOnTheField.empty()) << "no name field";
    const std::string typed = tapOnTheField + at(typeAt + 2, "text Zed");
    for (const bool throughTheMenu : {true, false}) {
        SCOPED_TRACE(throughTheMenu ? "the exit menu's quit" : "the window closed");
        std::string script = typed;
        int end = typeAt + 10;
        if (throughTheMenu) {
            script += at(typeAt + 4, "key back");
            const JsonValue menuUp = runTo(script, typeAt + 10);
            const auto exitButtons = buttonsOf(menuUp.at("tree"), "EndGameMenuLayer");
            ASSERT_EQ(exitButtons.size(), 2u);
            // Typed under the menu: the hidden field takes none of it.
            script += at(typeAt + 6, "text Bob") + tapAt(typeAt + 10, *exitButtons[kQuit]);
            end = typeAt + 30;
        } else {
            script += at(typeAt + 10, "quit");
            end = typeAt + 30;
        }
        const JsonValue after = runTo(script, end);
        EXPECT_LT(num(after, "frames"), end) << "the run did not end there";
        EXPECT_GT(std::atoi(stored(after, "FirstScoreKey").c_str()), 0);
        EXPECT_EQ(stored(after, "FirstNameKey"), "Zed");
        EXPECT_EQ(stored(after, "LastPlayerNameKey"), "Zed");
    }
}

// The same player's window is sent SIGTERM (a system shutting down) while the name is in the field: the
// game ends cleanly and the score goes in under that name. The window is SDL's dummy one, so the run
// goes at the real frame rate; the signal is sent once the log shows the typed name.
TEST_P(SettleFlow, SigtermToAWindowWithANameTypedEntersItWithTheScore) {
    const int typeAt = dialogAtRest();
    const std::string tapOnTheField = tapOnTheNameField(typeAt);
    ASSERT_FALSE(tapOnTheField.empty()) << "no name field";
    writeScript(tapOnTheField + at(typeAt + 2, "text Zed"));
    freshData();

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir_.c_str()) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("/dev/null", "w", stdout) || !freopen("stderr.txt", "w", stderr)) _exit(126);
        execl(e2e::kProgram, e2e::kProgram, "--size", GetParam().size, "--seed", "7", "--input", "in.txt",
              "--data-dir", "data", "--log", "run.log", "--dump", "end.json", "--frames", "20000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    bool typed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!typed && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // ended on its own: reported below
        typed = read(path("run.log")).find("TextChanged, text: Zed") != std::string::npos;
        if (!typed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!typed) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 1) GTEST_SKIP() << "no window here: " << read(path("stderr.txt"));
        FAIL() << "the name was never typed: " << read(path("stderr.txt"));
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ": "
                                   << read(path("stderr.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read(path("stderr.txt"));
    const JsonValue end = bop42test::JsonReader::parse(read(path("end.json")));
    EXPECT_LT(num(end, "frames"), 20000);
    EXPECT_GT(std::atoi(stored(end, "FirstScoreKey").c_str()), 0);
    EXPECT_EQ(stored(end, "FirstNameKey"), "Zed");
}

// Long names, wide characters among them, stay inside the name field as they are typed and inside their
// plate on the board: drawn smaller from the same left edge, clear of the plate's right rivets. A short
// name keeps the board's size.
TEST_P(SettleFlow, ALongNameStaysInsideTheFieldAndItsPlate) {
    const int signAt = dialogAtRest();
    const JsonValue up = runTo("", signAt);
    const JsonValue* fieldUp = findType(up.at("tree"), "EditBox");
    ASSERT_NE(fieldUp, nullptr);
    const auto dialogButtons = buttonsOf(up.at("tree"), "SignDialog");
    ASSERT_EQ(dialogButtons.size(), 2u);
    const auto box = [](const JsonValue& node, int edge) { return node.at("screenBox").array.at(edge).number; };
    enum { kLeft = 0, kBottom = 1, kRight = 2, kTop = 3 };
    struct Name {
        const char* text;
        bool shrinks;
    } names[] = {{"WWWWWWWW", true}, {"张三李四王五赵六", true}, {"Ann李😀", false}, {"Zoë", false}};
    for (const Name& name : names) {
        SCOPED_TRACE(name.text);
        const std::string typing = tapAt(signAt, *fieldUp) + at(signAt + 2, std::string("text ") + name.text);
        // Typed, not yet confirmed: the text sits in the field.
        const JsonValue typed = runTo(typing, signAt + 4);
        const JsonValue* field = findType(typed.at("tree"), "EditBox");
        ASSERT_NE(field, nullptr);
        const JsonValue* inField = nullptr;
        for (const JsonValue& child : field->at("children").array) {
            if (child.at("content").string == name.text) inField = &child;
        }
        ASSERT_NE(inField, nullptr) << "the field does not show the name";
        EXPECT_GE(box(*inField, kLeft), box(*field, kLeft));
        EXPECT_LE(box(*inField, kRight), box(*field, kRight));

        // Signed: the board's first row carries the name on its plate.
        const JsonValue signedUp = runTo(typing + tapAt(signAt + 4, *dialogButtons[kOk]), signAt + 10);
        EXPECT_EQ(stored(signedUp, "FirstNameKey"), name.text);
        const JsonValue* settle = findType(signedUp.at("tree"), "GameSettleLayer");
        ASSERT_NE(settle, nullptr);
        const JsonValue *label = nullptr, *place = nullptr, *plate = nullptr;
        for (const JsonValue& child : settle->at("children").array) {
            const std::string& content = child.at("content").string;
            if (child.at("type").string == "Label" && content == name.text) label = &child;
            if (child.at("type").string == "Label" && content == "1st") place = &child;
            if (content == "settleBoard.png" && !plate) plate = &child;  // the first row's
        }
        ASSERT_NE(label, nullptr) << "the board does not show the name";
        ASSERT_NE(place, nullptr);
        ASSERT_NE(plate, nullptr);
        EXPECT_NEAR(box(*label, kLeft), 376, 0.01) << "the name keeps its left edge";
        EXPECT_LE(box(*label, kRight), box(*plate, kRight) - 20) << "onto the plate's rivets or past its edge";
        const double middle = (box(*plate, kBottom) + box(*plate, kTop)) / 2;
        EXPECT_NEAR((box(*label, kBottom) + box(*label, kTop)) / 2, middle, 3) << "off the row";
        if (name.shrinks) {
            EXPECT_GE(box(*label, kRight), box(*plate, kRight) - 40) << "shrunk more than needed";
        } else {
            EXPECT_GE(num(*label, "height"), num(*place, "height")) << "drawn smaller than the board's text";
        }
    }
}

// Ropes on the settlement screen hold something at both ends: an end on the screen lies on a plate, the
// balloon, the dialog or a button. On a tall phone the screen stops higher up the world, and a rope that
// ends in mid-air stood as a loose stub on the bottom edge.
TEST_P(SettleFlow, EveryRopeEndOnTheScreenIsHeldBySomething) {
    const double h = height();
    const JsonValue end = runTo("", settle_ + kSlideFrames + kDialogFrames + 30);
    const JsonValue* settle = findType(end.at("tree"), "GameSettleLayer");
    ASSERT_NE(settle, nullptr);
    std::vector<const JsonValue*> sprites;
    findAll(*settle, "Sprite", sprites);
    std::vector<const JsonValue*> ropes, holders;
    for (const JsonValue* sprite : sprites) {
        const std::string& picture = sprite->at("content").string;
        if (picture == "string.png") {
            ropes.push_back(sprite);
        } else if (picture != "rotateLight.png" && sprite->at("visible").boolean) {
            holders.push_back(sprite);
        }
    }
    ASSERT_FALSE(ropes.empty());
    const auto held = [&](double x, double y) {
        if (y <= 0 || y >= h) return true;
        return std::any_of(holders.begin(), holders.end(), [&](const JsonValue* holder) {
            const auto& box = holder->at("screenBox").array;
            return x >= box[0].number && x <= box[2].number && y >= box[1].number && y <= box[3].number;
        });
    };
    for (const JsonValue* rope : ropes) {
        const auto& box = rope->at("screenBox").array;
        const double x = num(*rope, "screenX");
        SCOPED_TRACE("the rope at x " + std::to_string(x));
        EXPECT_TRUE(held(x, box[1].number)) << "its lower end, at " << box[1].number << ", hangs loose";
        EXPECT_TRUE(held(x, box[3].number)) << "its upper end, at " << box[3].number << ", hangs loose";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettleFlow, ::testing::ValuesIn(e2e::kScreenShapes), e2e::shapeCaseName);

}  // namespace
