// Odd text typed into the settlement screen's name field: bytes that are not UTF-8, control characters,
// direction marks, emoji, Chinese. The board keeps its order and its other names, and every name the
// store holds is valid UTF-8 of at most eight characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Layers/GameSettleLayer.h"
#include "Game/Layers/SignDialog.h"
#include "SettleTestSupport.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Label.h"
#include "engine/ui/EditBox.h"

namespace {

using screens::Board;

constexpr const char* kNameKeys[] = {"FirstNameKey", "SecondNameKey", "ThirdNameKey", "LastPlayerNameKey"};

// What the player types, piece by piece; "\b" is a press of the backspace key.
struct TypedCase {
    const char* what;
    std::vector<std::string> pieces;
    std::string signedAs;
};

const TypedCase kTypedCases[] = {
    {"BytesThatAreNotUtf8", {"Zo\xFF", "\xC3"}, "Zo\uFFFD\uFFFD"},
    {"ASurrogateAndAnOverlongSlash", {"\xED\xA0\x80", "\xC0\xAF"}, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"ControlCharacters", {"A\tB\nC\x1B[1m", "\x7F\r\xC2\x85"}, "ABC[1m"},
    {"RightToLeftMarkAndOverride", {"\u200FAli", "\u202E\u200F"}, "Ali"},
    {"Emoji", {"😀🎮", "👨‍👩‍👧"}, "😀🎮👨‍👩‍👧"},
    {"EightChineseCharacters", {"蹦蹦四十二号玩家", "甲"}, "蹦蹦四十二号玩家"},
    // The cut keeps whole characters as a reader sees them: what does not fit goes whole.
    {"EmojiCutAtTheEighthCharacter", {"abcdef", "👨‍👩‍👧"}, "abcdef"},
    {"FlagCutAtTheEighthCharacter", {"abcdefg", "🇫🇷"}, "abcdefg"},
    {"FlagTypedHalfByHalfAtTheEnd", {"abcdefg", "🇫", "🇷"}, "abcdefg"},
    {"AccentOnTheEighthLetter", {"abcdefgh", "\u0301"}, "abcdefg"},
    {"FlagsAndAccentsThatFit", {"🇫🇷e\u0301", "🇯🇵"}, "🇫🇷e\u0301🇯🇵"},
    // Invisible characters that would break a board row or hide what the name says.
    {"LineAndParagraphSeparators", {"Ann\u2028A", "\u2029B"}, "AnnAB"},
    {"ZeroWidthArabicMarkAndTags", {"A\u200BB\u2060C\uFEFF", "D\u061CE\U000E0041\U000E007F", "\u00ADF"}, "ABCDEF"},
    {"JoinersThatJoinNothing", {"\u200Da\u200Db\u200Cc\u200D"}, "abc"},
    {"AJoinerInAPersianWord", {"می\u200Cخواهم"}, "می\u200Cخواهم"},
    {"BackspaceTakesAWholeCharacter", {"ab😀", "\b", "中"}, "ab中"},
    {"OnlyWhatIsDropped", {"\u200E\n", "\x01"}, ""},
};

class NameFieldTest : public screens::ScreensTest, public ::testing::WithParamInterface<TypedCase> {
protected:
    void type(const std::string& piece) {
        sprig::InputEvent e;
        if (piece == "\b") {
            e.type = sprig::InputType::KeyUp;
            e.key = sprig::KeyCode::Backspace;
        } else {
            e.type = sprig::InputType::Text;
            e.text = piece;
        }
        send(e);
        step(1);
    }
    static bool showsText(const sprig::Node* node, const std::string& text) {
        if (auto* label = dynamic_cast<const sprig::Label*>(node); label && label->getString() == text) return true;
        for (const sprig::Node* child : node->getChildren()) {
            if (showsText(child, text)) return true;
        }
        return false;
    }
    void expectEveryStoredNameIsValid() {
        for (const char* key : kNameKeys) {
            const std::string name = temp().store().getStringForKey(key, "");
            EXPECT_TRUE(sprig::utf8::isValid(name)) << key;
            EXPECT_LE(sprig::utf8::length(name), 8u) << key << ": " << name;
        }
    }
};

TEST_P(NameFieldTest, TypedNamesAreCleanedAndTheBoardStaysWhole) {
    const TypedCase& c = GetParam();
    screens::writeBoard({{300, "Ann"}, {100, "Bo"}});
    TotalScore = 200;
    GameSettleLayer* settle = show(GameSettleLayer::create());
    step(70);  // the dialog waits 0.6 s, then pops in
    SignDialog* dialog = settle->getSignDialog();
    ASSERT_NE(dialog, nullptr);
    sprig::EditBox* field = dialog->getEditBox();
    ASSERT_NE(field, nullptr);
    field->setText("");

    const sprig::Vec2 at = field->getParent()->convertToWorldSpace(field->getPosition());
    tap(at.x, at.y);
    ASSERT_TRUE(field->isEditing());
    for (const std::string& piece : c.pieces) type(piece);
    EXPECT_EQ(field->getText(), c.signedAs);
    sprig::InputEvent enter;
    enter.type = sprig::InputType::KeyUp;
    enter.key = sprig::KeyCode::Enter;
    send(enter);
    step(1);

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(screens::readBoard(), (Board{{300, "Ann"}, {200, c.signedAs}, {100, "Bo"}}));
    EXPECT_EQ(temp().store().getStringForKey("LastPlayerNameKey", "?"), c.signedAs);
    expectEveryStoredNameIsValid();
    if (!c.signedAs.empty()) {
        EXPECT_TRUE(showsText(settle, c.signedAs)) << "the board row does not show the name";
    }

    // The next start reads the same board.
    temp().reopen();
    EXPECT_EQ(screens::readBoard(), (Board{{300, "Ann"}, {200, c.signedAs}, {100, "Bo"}}));
}

INSTANTIATE_TEST_SUITE_P(Typed, NameFieldTest, ::testing::ValuesIn(kTypedCases),
                         [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.what); });

// Names that reached the store some other way (an older game, a hand-edited file) are kept to the
// same rule when a new score moves them down the board.
TEST_F(NameFieldTest, NamesMovedDownTheBoardAreCleanedToo) {
    screens::writeBoard({{300, "\xFF\xFEwho"}, {200, "a much longer name"}, {100, "\u202Eok"}});
    temp().store().setStringForKey("LastPlayerNameKey", "bad\xC3");
    TotalScore = 500;
    GameSettleLayer* settle = show(GameSettleLayer::create());
    step(70);
    ASSERT_NE(settle->getSignDialog(), nullptr);
    sprig::EditBox* field = settle->getSignDialog()->getEditBox();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getText(), "bad\uFFFD");  // the remembered name, cleaned
    settle->getSignDialog()->okCallback(nullptr);

    EXPECT_EQ(screens::readBoard(),
              (Board{{500, "bad\uFFFD"}, {300, "\uFFFD\uFFFDwho"}, {200, "a much l"}}));
    expectEveryStoredNameIsValid();
}

// A name with a line break in it that an older game stored is drawn in its board row on one line.
TEST_F(NameFieldTest, StoredNamesWithLineBreaksAreDrawnOnOneLine) {
    screens::writeBoard({{300, "Ann\u2028Lee"}, {200, "Bo\u2029\nX"}, {100, "Cy\r\u0085Z"}});
    TotalScore = 10;
    GameSettleLayer* settle = show(GameSettleLayer::create());
    step(2);
    for (const char* shown : {"AnnLee", "BoX", "CyZ"}) EXPECT_TRUE(showsText(settle, shown)) << shown;
    std::vector<const sprig::Node*> all{settle};
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (const sprig::Node* child : all[i]->getChildren()) all.push_back(child);
        if (auto* label = dynamic_cast<const sprig::Label*>(all[i])) {
            for (const char* lineBreak : {"\n", "\r", "\u2028", "\u2029", "\u0085"}) {
                EXPECT_EQ(label->getString().find(lineBreak), std::string::npos) << label->getString();
            }
        }
    }
}

}  // namespace
