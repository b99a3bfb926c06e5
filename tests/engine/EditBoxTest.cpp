#include "engine/ui/EditBox.h"

#include <gtest/gtest.h>

#include <utility>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/math/Rect.h"
#include "engine/scene/Label.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "tests/engine/UiTestSupport.h"

using namespace sprig;
using bop42test::ui::releaseKey;
using bop42test::ui::tap;
using bop42test::ui::typeText;

namespace {

void compose(const std::string& word) {
    InputEvent e;
    e.type = InputType::Composing;
    e.text = word;
    Director::getInstance()->handleInput(e);
}

// What the field shows: its visible label's string, or "" with only the placeholder up.
std::string shownText(EditBox* box) {
    for (Node* child : box->getChildren()) {
        auto* label = dynamic_cast<Label*>(child);
        if (label && label->isVisible() && !label->getString().empty() && label->getString() != box->getPlaceHolder()) {
            return label->getString();
        }
    }
    return "";
}

// Writes down what the box reports, in order.
class RecordingDelegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

// A 400 × 80 name field in the middle of the screen (x 120..520, y 440..520), eight characters at most.
class EditBoxTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bop42test::ui::addFrame("editBg.png", 30, 30);
        scene = Scene::create();
        box = EditBox::create(Size(400, 80), NineSliceSprite::createWithSpriteFrameName("editBg.png"));
        ASSERT_NE(box, nullptr);
        box->setPosition(320, 480);
        box->setMaxLength(8);
        box->setDelegate(&delegate);
        scene->addChild(box, 50);
        runScene(scene);
    }

    TextInputReceiver* receiver() const { return Director::getInstance()->getTextInputReceiver(); }

    Scene* scene = nullptr;
    EditBox* box = nullptr;
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, ATapStartsEditingAndATapElsewhereEndsIt) {
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(box->getContentSize(), Size(400, 80));
    typeText("x");  // not editing yet: nowhere to go
    EXPECT_EQ(box->getText(), "");

    tap(130, 450);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(receiver(), box);
    EXPECT_TRUE(bop42test::platform().isTextInputActive());
    typeText("Bo");
    typeText("p");
    tap(320, 300);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(receiver(), nullptr);
    EXPECT_FALSE(bop42test::platform().isTextInputActive());
    EXPECT_EQ(box->getText(), "Bop");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "changed:Bo", "changed:Bop", "ended"}));
}

TEST_F(EditBoxTest, EnterReportsReturnThenEndsEditing) {
    box->beginEditing();
    typeText("Ann");
    releaseKey(KeyCode::Enter);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(receiver(), nullptr);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "changed:Ann", "return", "ended"}));
}

TEST_F(EditBoxTest, TheMaximumLengthCountsCharactersNotBytes) {
    box->beginEditing();
    typeText("一二三四五六七八");  // eight characters, 24 bytes
    EXPECT_EQ(box->getText(), "一二三四五六七八");
    typeText("九");
    EXPECT_EQ(box->getText(), "一二三四五六七八");
    EXPECT_EQ(delegate.events.size(), 2u);  // began and one change: the ninth character changed nothing

    releaseKey(KeyCode::Backspace);
    typeText("ab");  // only the first fits
    EXPECT_EQ(box->getText(), "一二三四五六七a");

    box->setText("abcdefghijk");
    EXPECT_EQ(box->getText(), "abcdefgh");
}

TEST_F(EditBoxTest, TypedTextIsCleaned) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},            // an invalid byte becomes U+FFFD
        {"\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // a cut-off character: each stray byte replaced
        {"x\ny\tz\x7F\r", "xyz"},                       // control characters are dropped
        {"\xC2\x85q", "q"},                             // so is a C1 control
        {"\u202Eevil\u202C", "evil"},                   // direction overrides
        {"\u2066a\u2069\u200E\u200F", "a"},             // isolates and direction marks
        {"李\u00e9😀", "李\u00e9😀"},                    // ordinary text of any script stays
    };
    for (const Case& c : cases) {
        box->setText("");
        box->setMaxLength(0);
        box->beginEditing();
        typeText(c.typed);
        EXPECT_EQ(box->getText(), c.kept) << "typed: " << c.typed;
        EXPECT_TRUE(utf8::isValid(box->getText()));
        box->endEditing();
    }
    box->setText("\xF0\x9F\x98" "a\u202E");  // a cut-off emoji, then a letter
    EXPECT_EQ(box->getText(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "a");
}

TEST_F(EditBoxTest, BackspaceRemovesWholeCharacters) {
    box->setText("a中😀");
    box->beginEditing();
    delegate.events.clear();
    releaseKey(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "a中");
    releaseKey(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "a");
    releaseKey(KeyCode::Backspace);
    releaseKey(KeyCode::Backspace);  // nothing left: no report
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"changed:a中", "changed:a", "changed:"}));
}

TEST_F(EditBoxTest, SettingTheTextDoesNotReport) {
    box->setText("Zoe");
    EXPECT_EQ(box->getText(), "Zoe");
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(EditBoxTest, AHiddenBoxIgnoresTapsAndTheTapStillReachesWhatIsBelow) {
    int below = 0;
    Layer* layer = Layer::create();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](Touch*, Event*) {
        ++below;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    scene->addChild(layer, 0);

    tap(320, 480);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(below, 1);  // the box does not swallow
    box->endEditing();

    box->setVisible(false);
    tap(320, 480);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(below, 2);
}

TEST_F(EditBoxTest, LeavingTheSceneLetsGoOfTheKeyboard) {
    box->beginEditing();
    box->retain();
    box->removeFromParent();
    EXPECT_EQ(receiver(), nullptr);
    EXPECT_FALSE(box->isEditing());
    typeText("lost");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began"}));
    box->release();
}

TEST_F(EditBoxTest, OnlyOneBoxIsEditedAtATime) {
    EditBox* other = EditBox::create(Size(400, 80), nullptr);
    ASSERT_NE(other, nullptr);
    other->setPosition(320, 200);
    scene->addChild(other);
    box->beginEditing();
    tap(320, 200);
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    EXPECT_EQ(receiver(), other);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "ended"}));
}

// Something covers the field for a while: typing stops without the field ending its edit (its owner
// would take that for a finished entry), and comes back where it was. A field that was put down or
// left the stage meanwhile does not take the keyboard back.
TEST_F(EditBoxTest, SuspendedTypingTakesNothingAndResumesWhereItWas) {
    box->beginEditing();
    typeText("An");
    box->suspendTyping();
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(box->isTypingSuspended());
    EXPECT_EQ(receiver(), nullptr);
    EXPECT_FALSE(bop42test::platform().isTextInputActive());
    typeText("x");
    releaseKey(KeyCode::Enter);
    box->insertText("y");  // even handed over directly
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "An");

    box->resumeTyping();
    EXPECT_FALSE(box->isTypingSuspended());
    EXPECT_EQ(receiver(), box);
    EXPECT_TRUE(bop42test::platform().isTextInputActive());
    typeText("n");
    EXPECT_EQ(box->getText(), "Ann");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "changed:An", "changed:Ann"}));

    box->suspendTyping();
    box->endEditing();
    box->resumeTyping();
    EXPECT_EQ(receiver(), nullptr) << "an ended edit stays ended";
    box->beginEditing();
    box->suspendTyping();
    box->retain();
    box->removeFromParent();
    box->resumeTyping();
    EXPECT_EQ(receiver(), nullptr) << "a box off the stage takes no typing";
    box->release();
}

}  // namespace

// A full field shows it: its caret turns red, a character that is not taken shakes the text, and the
// cut never splits a flag.
TEST_F(EditBoxTest, AFullFieldShowsThatItTakesNoMore) {
    box->setFontColor(Color3B(60, 60, 60));
    tap(320, 480);
    typeText("abcdefg");
    EXPECT_FALSE(box->isFull());
    EXPECT_EQ(box->getCaretColor(), Color3B(60, 60, 60));
    typeText("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");  // a flag: two code points, one does not fit
    EXPECT_EQ(box->getText(), "abcdefg");
    Node* text = nullptr;
    for (Node* child : box->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child); label && label->isVisible()) text = label;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->getNumberOfRunningActions(), 0u) << "the refused flag does not show";
    step(30);
    typeText("h");
    EXPECT_TRUE(box->isFull());
    EXPECT_EQ(box->getCaretColor(), EditBox::FULL_CARET_COLOR);
    step(30);
    EXPECT_EQ(text->getNumberOfRunningActions(), 0u);
    typeText("i");
    EXPECT_EQ(box->getText(), "abcdefgh");
    EXPECT_GT(text->getNumberOfRunningActions(), 0u);
    releaseKey(KeyCode::Backspace);
    EXPECT_FALSE(box->isFull());
    EXPECT_EQ(box->getCaretColor(), Color3B(60, 60, 60));
}

// The caret stands where the next letter goes: after Latin text, to the left of Hebrew or Arabic text,
// which then stands at the field's right edge.
TEST_F(EditBoxTest, TheCaretIsAtTheEndOfTheTextInEitherDirection) {
    tap(320, 480);
    for (const auto& [text, rightToLeft] : {std::pair<const char*, bool>{"Ali", false}, {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},
                                          {"\xD8\xB9\xD9\x84\xD9\x8A", true}, {"42 \xD8\xB9\xD9\x84\xD9\x8A", true}}) {
        SCOPED_TRACE(text);
        box->setText(text);
        Label* label = nullptr;
        Node* caret = nullptr;
        for (Node* child : box->getChildren()) {
            if (auto* l = dynamic_cast<Label*>(child); l && l->isVisible()) label = l;
            else if (child->getLocalZOrder() == 2) caret = child;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(caret, nullptr);
        const Rect drawn = label->getBoundingBox();
        const float caretX = caret->getPositionX();
        if (rightToLeft) {
            EXPECT_LT(caretX, drawn.getMinX());
            EXPECT_GT(caretX, drawn.getMinX() - 6);
            EXPECT_NEAR(drawn.getMaxX(), 400 - EditBox::TEXT_MARGIN, 1);
        } else {
            EXPECT_GT(caretX, drawn.getMaxX());
            EXPECT_LT(caretX, drawn.getMaxX() + 4);
            EXPECT_NEAR(drawn.getMinX(), EditBox::TEXT_MARGIN, 1);
        }
    }
}

TEST_F(EditBoxTest, AComposingWordShowsAfterTheTextUntilItIsTyped) {
    box->setPlaceHolder("Your name");
    compose("no");  // not editing: nowhere to show it
    EXPECT_EQ(shownText(box), "");
    box->beginEditing();
    typeText("Li");
    compose("B");
    compose("Bo");
    EXPECT_EQ(box->getText(), "Li") << "a word being composed is not typed yet";
    EXPECT_EQ(shownText(box), "LiBo");
    typeText("Bob");  // the input method commits it
    EXPECT_EQ(box->getText(), "LiBob");
    EXPECT_EQ(shownText(box), "LiBob");
    compose("x");
    box->endEditing();
    EXPECT_EQ(shownText(box), "LiBob") << "a word left composing goes with the edit";
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "changed:Li", "changed:LiBob", "ended"}));

    box->setText("");
    box->beginEditing();
    compose("Ann");
    EXPECT_EQ(shownText(box), "Ann") << "the placeholder gives way to a composing word";
    compose("");
    EXPECT_EQ(shownText(box), "");
}

TEST_F(EditBoxTest, ADrawnFieldTellsThePlatformWhereItIs) {
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect(120, 440, 400, 80));
    box->beginEditing();
    box->suspendTyping();  // a menu over the field takes its taps
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect());
    box->resumeTyping();
    box->setVisible(false);
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect());
    box->setVisible(true);
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect(120, 440, 400, 80));
}
