// The settlement screen: when the name dialog comes, what leaving and quitting enter into the board.
#include <gtest/gtest.h>

#include <map>

#include "Game/Layers/EndGameMenuLayer.h"
#include "Game/Layers/GameControlLayer.h"
#include "Game/Layers/GameObjectsLayer.h"
#include "Game/Layers/GameSettleLayer.h"
#include "Game/Layers/SignDialog.h"
#include "QoCCUtility/QoCCResourceString.h"
#include "SettleTestSupport.h"
#include "engine/scene/Label.h"
#include "engine/ui/EditBox.h"

namespace {

using screens::Board;
using screens::StoredPlace;

class SettleTest : public screens::ScreensTest {
protected:
    GameSettleLayer* open(int score) {
        TotalScore = score;
        settle_ = show(GameSettleLayer::create());
        return settle_;
    }
    // The dialog pops in 0.6 s after opening.
    void waitForDialog() { step(45); }
    bool dialogShown() const { return settle_->getSignDialog() && settle_->getSignDialog()->isVisible(); }

    GameSettleLayer* settle_ = nullptr;
};

struct QualifyCase {
    const char* what;
    std::vector<StoredPlace> board;
    int lastScore;  // -1: never written
    int score;
    bool dialog;
};

class QualifyTest : public SettleTest, public ::testing::WithParamInterface<QualifyCase> {};

TEST_P(QualifyTest, DialogComesExactlyForAScoreAboveLastScoreKey) {
    const QualifyCase& c = GetParam();
    screens::writeBoard(c.board, c.lastScore);
    open(c.score);
    step(30);
    EXPECT_EQ(settle_->getSignDialog(), nullptr) << "not before 0.6 s";
    waitForDialog();
    EXPECT_EQ(dialogShown(), c.dialog);
}

// "Best Score!" shows under the score on the balloon only when the score beats the best on the board.
TEST_F(SettleTest, ANewBestSaysBestScore) {
    const struct {
        std::vector<screens::StoredPlace> board;
        int score;
        bool best;
    } cases[] = {
        {{}, 10, true},
        {{{300, "A"}, {200, "B"}, {100, "C"}}, 301, true},
        {{{300, "A"}, {200, "B"}, {100, "C"}}, 300, false},
        {{{300, "A"}, {200, "B"}, {100, "C"}}, 250, false},
        {{}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        screens::writeBoard(c.board);
        open(c.score);
        EXPECT_EQ(settle_->getIsNewBest(), c.best);
        auto* label = dynamic_cast<sprig::Label*>(settle_->getChildByTag(GameSettleLayer::kBestScoreTag));
        ASSERT_EQ(label != nullptr, c.best);
        if (!label) continue;
        EXPECT_EQ(label->getString(), qo::QoCCResourceString::shared()->getUserLocString("highScoreLabel"));
    }
}

const QualifyCase kQualifyCases[] = {
    {"ZeroOnAnEmptyBoard", {}, -1, 0, false},
    {"AnyPositiveOnAnEmptyBoard", {}, -1, 1, true},
    {"BelowPlacesOfAPartBoard", {{300, "A"}}, -1, 5, true},
    {"EqualToThirdPlace", {{300, "A"}, {200, "B"}, {100, "C"}}, 100, 100, false},
    {"AboveThirdPlace", {{300, "A"}, {200, "B"}, {100, "C"}}, 100, 101, true},
    {"BelowThirdPlace", {{300, "A"}, {200, "B"}, {100, "C"}}, 100, 50, false},
};

INSTANTIATE_TEST_SUITE_P(Scores, QualifyTest, ::testing::ValuesIn(kQualifyCases),
                         [](const ::testing::TestParamInfo<QualifyCase>& info) { return std::string(info.param.what); });

TEST_F(SettleTest, OpeningSwitchesToTheHomeMusicAndHidesTheHud) {
    auto* hud = GameControlLayer::create();
    ASSERT_NE(hud, nullptr);
    hud->retain();
    audio().clear();
    open(10);
    EXPECT_FALSE(hud->isVisible());
    const auto& calls = audio().calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, "stopMusic");
    EXPECT_NE(calls[1].path.find("score_bg.wav"), std::string::npos);
    EXPECT_EQ(calls[2].what, "playMusic");
    EXPECT_NE(calls[2].path.find("home_bg.mp3"), std::string::npos);
    EXPECT_TRUE(calls[2].loop);
    hud->release();
}

// A score that has earned its place is not thrown away by a player who leaves at once: either button,
// pressed before the dialog pops in, enters it unsigned, and the dialog never comes.
TEST_F(SettleTest, LeavingBeforeTheDialogEntersTheScoreUnsigned) {
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "back to the title");
        screens::writeBoard({{300, "A"}, {0, ""}, {0, ""}});
        bop42test::LogCapture log;
        open(150);
        settle_->retain();  // the fade out of the screen ends it
        step(10);
        if (restart) settle_->restartCallback(nullptr);
        else settle_->backMenuCallback(nullptr);
        EXPECT_EQ(log.count("save best score"), 1);
        EXPECT_EQ(screens::readBoard(), (Board{{300, "A"}, {150, ""}}));
        step(30);
        EXPECT_EQ(settle_->getSignDialog(), nullptr);
        sprig::Director::getInstance()->end();  // quitting during the fade adds nothing
        EXPECT_EQ(screens::readBoard(), (Board{{300, "A"}, {150, ""}}));
        settle_->release();
        sprig::Director::getInstance()->reset();
    }
}

class LeaveUnsignedTest : public SettleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeaveUnsignedTest, EntersTheScoreWithAnEmptyNameOnce) {
    const bool restart = GetParam();
    bop42test::LogCapture log;
    open(150);
    waitForDialog();
    ASSERT_TRUE(dialogShown());
    audio().clear();
    if (restart) {
        settle_->restartCallback(nullptr);
        settle_->restartCallback(nullptr);  // a second press during the fade
    } else {
        settle_->backMenuCallback(nullptr);
        settle_->backMenuCallback(nullptr);
    }
    EXPECT_EQ(log.count("save best score"), 1);
    EXPECT_EQ(screens::readBoard(), (Board{{150, ""}}));
    EXPECT_EQ(audio().count("playEffect", "button.wav"), 1);
    // Quitting during the fade adds nothing.
    sprig::Director::getInstance()->end();
    EXPECT_EQ(screens::readBoard(), (Board{{150, ""}}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeaveUnsignedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Restart" : "BackToTitle");
                         });

TEST_F(SettleTest, AfterSigningLeavingEntersNothingMore) {
    bop42test::LogCapture log;
    temp().store().setStringForKey("LastPlayerNameKey", "Ann");
    open(150);
    waitForDialog();
    settle_->getSignDialog()->okCallback(nullptr);
    EXPECT_FALSE(dialogShown());
    settle_->restartCallback(nullptr);
    EXPECT_EQ(screens::readBoard(), (Board{{150, "Ann"}}));
    EXPECT_EQ(log.count("save best score"), 0);
}

// The application ends from the settlement screen while the dialog waits for a name.
enum class Quit { ExitMenu, WindowClosed };

class QuitTest : public SettleTest, public ::testing::WithParamInterface<Quit> {
protected:
    void quit() {
        if (GetParam() == Quit::ExitMenu) {
            pressBack();
            EndGameMenuLayer* exit = settle_->getExitMenu();
            ASSERT_NE(exit, nullptr);
            exit->quickGameCallback(nullptr);
        } else {
            send({sprig::InputType::Quit});
        }
        ASSERT_TRUE(sprig::Director::getInstance()->isEnding());
    }
};

// The field holds the name offered (the one entered last) and what the player typed after it: the
// score goes in under that name, kept as signing keeps it, and the name is offered next time.
TEST_P(QuitTest, WhileTheDialogShowsTheScoreIsEnteredWithTheFieldsText) {
    bop42test::LogCapture log;
    screens::writeBoard({{300, "A"}});
    temp().store().setStringForKey("LastPlayerNameKey", "Ann");
    open(150);
    waitForDialog();
    ASSERT_TRUE(dialogShown());
    settle_->getSignDialog()->getEditBox()->beginEditing();
    sprig::InputEvent typed;
    typed.type = sprig::InputType::Text;
    typed.text = "Zed\u202Ethe-long-tail";
    send(typed);
    quit();
    EXPECT_EQ(screens::readBoard(), (Board{{300, "A"}, {150, "AnnZedth"}}));
    EXPECT_EQ(temp().store().getStringForKey("LastPlayerNameKey", ""), "AnnZedth");
    // And it is there on the next start.
    temp().reopen();
    EXPECT_EQ(screens::readBoard(), (Board{{300, "A"}, {150, "AnnZedth"}}));
}

TEST_P(QuitTest, BeforeTheDialogPopsInAQualifyingScoreIsEnteredUnsigned) {
    open(150);
    step(10);
    quit();
    EXPECT_EQ(screens::readBoard(), (Board{{150, ""}}));
    step(60);
    EXPECT_EQ(settle_->getSignDialog(), nullptr);
}

TEST_P(QuitTest, AfterSigningNothingMoreIsEntered) {
    open(150);
    waitForDialog();
    settle_->getSignDialog()->okCallback(nullptr);
    quit();
    EXPECT_EQ(screens::readBoard().size(), 1u);
}

TEST_P(QuitTest, AScoreThatDidNotQualifyStaysOut) {
    screens::writeBoard({{300, "A"}, {200, "B"}, {100, "C"}}, 100);
    open(90);
    waitForDialog();
    quit();
    EXPECT_EQ(screens::readBoard(), (Board{{300, "A"}, {200, "B"}, {100, "C"}}));
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitTest, ::testing::Values(Quit::ExitMenu, Quit::WindowClosed),
                         [](const ::testing::TestParamInfo<Quit>& info) {
                             return std::string(info.param == Quit::ExitMenu ? "ExitMenu" : "WindowClosed");
                         });

// The back key opens one exit menu, a second closes it as continue does, and the third opens one again.
TEST_F(SettleTest, SecondBackKeyClosesTheExitMenuAndAddsNoSecond) {
    open(0);
    pressBack();
    EXPECT_EQ(countChildrenWithTag(settle_->getExitMenuHost(), EndGameMenuLayer::kTag), 1);
    pressBack();
    EXPECT_EQ(countChildrenWithTag(settle_->getExitMenuHost(), EndGameMenuLayer::kTag), 0);
    pressBack();
    EXPECT_EQ(countChildrenWithTag(settle_->getExitMenuHost(), EndGameMenuLayer::kTag), 1);
    EndGameMenuLayer* exit = settle_->getExitMenu();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getLocalZOrder(), 300);
    // Continue closes it; the next back key opens it again.
    exit->continueCallback(nullptr);
    EXPECT_EQ(countChildrenWithTag(settle_->getExitMenuHost(), EndGameMenuLayer::kTag), 0);
    pressBack();
    EXPECT_EQ(countChildrenWithTag(settle_->getExitMenuHost(), EndGameMenuLayer::kTag), 1);
}

// Typing goes into the name field only while the player can see it: the exit menu over the dialog takes
// the keyboard away (text, Enter and the platform's text input), and closing the menu gives it back.
TEST_F(SettleTest, TheExitMenuOverTheNameFieldStopsTheTypingUntilItCloses) {
    open(150);
    waitForDialog();
    sprig::EditBox* field = settle_->getSignDialog()->getEditBox();
    field->beginEditing();
    auto type = [](const char* text) {
        sprig::InputEvent typed;
        typed.type = sprig::InputType::Text;
        typed.text = text;
        send(typed);
    };
    auto key = [](sprig::KeyCode code) {
        sprig::InputEvent up;
        up.type = sprig::InputType::KeyUp;
        up.key = code;
        send(up);
    };
    type("Ann");
    pressBack();
    ASSERT_NE(settle_->getExitMenu(), nullptr);
    EXPECT_FALSE(bop42test::platform().isTextInputActive());
    type("Zed");
    key(sprig::KeyCode::Enter);
    EXPECT_EQ(field->getText(), "Ann");
    EXPECT_TRUE(dialogShown()) << "Enter under the menu signed";

    settle_->getExitMenu()->continueCallback(nullptr);
    EXPECT_TRUE(bop42test::platform().isTextInputActive());
    type("Zed");
    EXPECT_EQ(field->getText(), "AnnZed");
    key(sprig::KeyCode::Enter);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(screens::readBoard(), (Board{{150, "AnnZed"}}));
}

TEST_F(SettleTest, BackKeyOverAFinishedRunOpensOnlyTheExitMenu) {
    GameMainLayer* main = startGame();
    GameObjectsLayer* world = main->getObjectsLayer();
    ASSERT_NE(world, nullptr);
    settle_ = GameSettleLayer::create();
    world->addChild(settle_, 1);
    step(1);
    pressBack();
    EXPECT_EQ(countChildrenWithTag(settle_->getExitMenuHost(), EndGameMenuLayer::kTag), 1);
    EXPECT_EQ(main->getChildByTag(GameMainLayer::kPauseLayerTag), nullptr);
}

// The board's rows as shown: row y → the texts of its score (x = W / 2) and name (x = 376) labels.
std::map<int, std::vector<std::string>> shownRows(const GameSettleLayer* settle) {
    std::map<int, std::vector<std::string>> rows;
    for (const sprig::Node* child : settle->getChildren()) {
        auto* label = dynamic_cast<const sprig::Label*>(child);
        if (!label) continue;
        const float x = label->getPositionX();
        if (x == 320 || x == 376) rows[static_cast<int>(label->getPositionY())].push_back(label->getString());
    }
    return rows;
}

TEST_F(SettleTest, AfterSigningEachRowShowsOneScoreAndOneNameInRank) {
    screens::writeBoard({{300, "A"}, {200, "B"}});
    open(250);
    waitForDialog();
    settle_->getSignDialog()->getEditBox()->setText("Zoe");
    settle_->getSignDialog()->okCallback(nullptr);
    const auto rows = shownRows(settle_);
    // Rows are 94 apart from 495 down; the balloon's score label stands apart at 748.
    const std::map<int, std::vector<std::string>> expected = {
        {495, {"300", "A"}}, {401, {"250", "Zoe"}}, {307, {"200", "B"}}, {748, {"250"}}};
    EXPECT_EQ(rows, expected);
}

TEST_F(SettleTest, RowsWithoutAnEntryShowOnlyPlateAndPlace) {
    open(0);
    const auto rows = shownRows(settle_);
    EXPECT_EQ(rows, (std::map<int, std::vector<std::string>>{{748, {"0"}}}));
}

}  // namespace
