// The name dialog: signing by button or by finishing the text input, once, and the name it remembers.
#include <gtest/gtest.h>

#include <cstdio>

#include "Game/Layers/GameSettleLayer.h"
#include "Game/Layers/SignDialog.h"
#include "SettleTestSupport.h"
#include "engine/base/Utf8.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"

namespace {

using screens::Board;

// Where things are on a 640 × 960 screen.
constexpr float kFieldX = 320, kFieldY = 520;       // the name field
constexpr float kConfirmX = 385, kConfirmY = 430;   // the confirm button
constexpr float kCloseX = 530, kCloseY = 580;       // the close button
constexpr float kElsewhereX = 100, kElsewhereY = 850;

// The dialog is reached through a real settlement screen rather than built alone, so
// openWithDialog must run before a test uses settle_ or dialog_. Both are borrowed pointers, and
// opening again replaces them.
class SignDialogTest : public screens::ScreensTest {
protected:
    SignDialog* openWithDialog(int score) {
        TotalScore = score;
        settle_ = show(GameSettleLayer::create());
        // Elsewhere step(45) is enough to pass the 0.6 s wait, so a frame lasts at least 0.0133 s
        // and 70 frames last over 0.93 s, past the 0.9 s needed here.
        step(70);  // 0.6 s of waiting, 0.3 s of popping in
        dialog_ = settle_->getSignDialog();
        return dialog_;
    }
    // Sends the whole string as one text event. Callers tap the field first, since the text is
    // meant for a field in editing.
    void type(const std::string& text) {
        sprig::InputEvent e{sprig::InputType::Text};
        e.text = text;
        send(e);
        step(1);
    }
    // Formats the pointer with the same %p as the expected log line, so the match doesn't depend
    // on how the platform prints addresses. The format must hold exactly one %p.
    static std::string line(const char* format, const void* box) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, format, box);
        return buffer;
    }

    GameSettleLayer* settle_ = nullptr;
    SignDialog* dialog_ = nullptr;
};

TEST_F(SignDialogTest, FinishingTheInputSignsWithoutTheConfirmSound) {
    bop42test::LogCapture log;
    ASSERT_NE(openWithDialog(150), nullptr);
    sprig::EditBox* box = dialog_->getEditBox();
    ASSERT_NE(box, nullptr);
    audio().clear();

    tap(kFieldX, kFieldY);
    ASSERT_TRUE(box->isEditing());
    type("Zoe");
    tap(kElsewhereX, kElsewhereY);  // puts the field down

    EXPECT_TRUE(log.contains(line("editBox %p DidBegin !", box)));
    EXPECT_TRUE(log.contains(line("editBox %p TextChanged, text: Zoe ", box)));
    EXPECT_TRUE(log.contains(line("editBox %p DidEnd !", box)));
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(screens::readBoard(), (Board{{150, "Zoe"}}));
    // The "?" default tells a key that was never written from a name stored empty.
    EXPECT_EQ(temp().store().getStringForKey("LastPlayerNameKey", "?"), "Zoe");
    EXPECT_EQ(audio().count("playEffect", "confirmScore.wav"), 0);
}

TEST_F(SignDialogTest, TheReturnKeyIsLoggedAndEndsTheInput) {
    bop42test::LogCapture log;
    openWithDialog(150);
    tap(kFieldX, kFieldY);
    type("Kit");
    // Only the key's release is sent: that alone must end the input and sign.
    sprig::InputEvent enter{sprig::InputType::KeyUp};
    enter.key = sprig::KeyCode::Enter;
    send(enter);
    step(1);
    EXPECT_TRUE(log.contains("editBoxReturn"));
    EXPECT_EQ(screens::readBoard(), (Board{{150, "Kit"}}));
}

// Both buttons sign with what the field holds: the name entered last, or nothing on the first run.
struct ButtonCase {
    const char* what;
    float x, y;
    const char* lastName;  // null: "LastPlayerNameKey" never written
    const char* signedAs;
};

class SignButtonTest : public SignDialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SignButtonTest, SignsOnceWithTheConfirmSound) {
    const ButtonCase& c = GetParam();
    if (c.lastName) temp().store().setStringForKey("LastPlayerNameKey", c.lastName);
    openWithDialog(150);
    EXPECT_EQ(dialog_->getEditBox()->getText(), c.signedAs);
    audio().clear();
    tap(c.x, c.y);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(screens::readBoard(), (Board{{150, c.signedAs}}));
    EXPECT_EQ(audio().count("playEffect", "confirmScore.wav"), 1);

    // A hidden dialog does not sign again, by button or by editing.
    tap(c.x, c.y);
    // Direct calls bypass hit testing, which could keep a tap from reaching a hidden dialog, so
    // they check that the dialog itself refuses to sign twice.
    dialog_->okCallback(nullptr);
    dialog_->editBoxEditingDidEnd(dialog_->getEditBox());
    EXPECT_EQ(screens::readBoard().size(), 1u);
    EXPECT_EQ(audio().count("playEffect", "confirmScore.wav"), 1);
}

const ButtonCase kButtonCases[] = {
    {"ConfirmWithTheLastName", kConfirmX, kConfirmY, "Ann", "Ann"},
    {"CloseWithTheLastName", kCloseX, kCloseY, "Ann", "Ann"},
    {"ConfirmOnTheFirstRun", kConfirmX, kConfirmY, nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(Buttons, SignButtonTest, ::testing::ValuesIn(kButtonCases),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.what); });

TEST_F(SignDialogTest, ANameLongerThanEightCharactersCannotBeTyped) {
    openWithDialog(150);
    tap(kFieldX, kFieldY);
    // Ten characters arrive in one event. The limit counts characters, not bytes: the first eight
    // stay, 24 bytes in UTF-8, and the last two are dropped.
    type("蹦蹦四十二号玩家甲乙");
    EXPECT_EQ(dialog_->getEditBox()->getText(), "蹦蹦四十二号玩家");
    tap(kElsewhereX, kElsewhereY);
    EXPECT_EQ(screens::readBoard(), (Board{{150, "蹦蹦四十二号玩家"}}));
}

TEST_F(SignDialogTest, TheNextDialogIsPresetWithTheNameSigned) {
    openWithDialog(150);
    dialog_->getEditBox()->setText("Zoe");
    dialog_->okCallback(nullptr);
    // A new settlement screen on the same store, so the name can only come from what the first
    // signing saved.
    openWithDialog(400);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_EQ(dialog_->getEditBox()->getText(), "Zoe");
}

TEST_F(SignDialogTest, TheSettlementButtonsStayUsableUnderTheDialog) {
    bop42test::LogCapture log;
    openWithDialog(150);
    const sprig::Menu* menu = nullptr;
    for (const sprig::Node* child : settle_->getChildren()) {
        if (auto* m = dynamic_cast<const sprig::Menu*>(child)) menu = m;
    }
    ASSERT_NE(menu, nullptr);
    // Pins the menu to two items, so that index 1 below can't quietly come to mean another button.
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    const sprig::Node* restart = menu->getChildren()[1];
    // The button's position is relative to the menu, while tap takes screen coordinates.
    const sprig::Vec2 at = menu->convertToWorldSpace(restart->getPosition());
    tap(at.x, at.y);
    // The store is fresh, so signing would also enter an empty name. This log line, which signing
    // doesn't write, shows that the score went in by leaving.
    EXPECT_EQ(log.count("save best score"), 1);
    EXPECT_EQ(screens::readBoard(), (Board{{150, ""}}));
}

}  // namespace
