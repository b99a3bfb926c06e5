/*
 * Drives a text field with taps, typed text and keys, then checks its text, who holds the keyboard
 * and what its delegate was told. The fixture puts one box in a running scene; typed input reaches
 * a box only while it is the Director's text input receiver, so a test must start editing by a tap
 * or beginEditing before it types. Reports are recorded in order, which lets one comparison also
 * prove that nothing extra was sent. Frames are stepped by hand where a result depends on drawing.
 */
#include "engine/ui/EditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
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

// Sends the whole word composed so far, not just the new letters: "B" followed by "Bo" shows "Bo".
// An empty word clears it.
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
        // The placeholder is recognised by its string alone, so typed text identical to it would
        // count as nothing shown.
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
    // The recorded text is the field's full content after the change: typing "Bo" and then "p"
    // gives "changed:Bo" and "changed:Bop".
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

// A 400 × 80 name field in the middle of the screen (x 120..520, y 440..520), eight characters at most.
class EditBoxTest : public bop42test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The frame has to be registered before the sprite below asks for it by name.
        bop42test::ui::addFrame("editBg.png", 30, 30);
        scene = Scene::create();
        box = EditBox::create(Size(400, 80), NineSliceSprite::createWithSpriteFrameName("editBg.png"));
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a null box.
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

    // Ten units inside the field's corner at (120, 440). It only hits if the touch area is centred
    // on the position, as the anchor says.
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
    // "return" comes before "ended", so an owner can tell a confirmed entry from one that was
    // merely left.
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
    // Text that is too long is cut to the room left, not refused as a whole: seven characters are
    // in, so "a" is kept and "b" dropped.
    typeText("ab");  // only the first fits
    EXPECT_EQ(box->getText(), "一二三四五六七a");

    // Text set by code obeys the same limit; eleven letters become eight.
    box->setText("abcdefghijk");
    EXPECT_EQ(box->getText(), "abcdefgh");
}

TEST_F(EditBoxTest, TypedTextIsCleaned) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\xFFb" would be read as one escape, not as a byte and the letter b.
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
        // Zero means no limit, not an empty field.
        box->setMaxLength(0);
        box->beginEditing();
        typeText(c.typed);
        EXPECT_EQ(box->getText(), c.kept) << "typed: " << c.typed;
        EXPECT_TRUE(utf8::isValid(box->getText()));
        box->endEditing();
    }
    // setText cleans as typing does: the three stray bytes each become U+FFFD and the direction
    // override at the end disappears.
    box->setText("\xF0\x9F\x98" "a\u202E");  // a cut-off emoji, then a letter
    EXPECT_EQ(box->getText(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "a");
}

TEST_F(EditBoxTest, BackspaceRemovesWholeCharacters) {
    // One, three and four bytes long, so removing single bytes would leave broken text.
    box->setText("a中😀");
    box->beginEditing();
    // Drops the "began" entry, leaving only the deletions to compare.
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
    // Changes made by code stay silent, so an owner can fill the field without hearing about its
    // own change.
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(EditBoxTest, AHiddenBoxIgnoresTapsAndTheTapStillReachesWhatIsBelow) {
    int below = 0;
    Layer* layer = Layer::create();
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch for the layer, and the count shows whether the tap got down
    // to it.
    listener->onTouchBegan = [&below](Touch*, Event*) {
        ++below;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    scene->addChild(layer, 0);

    tap(320, 480);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(below, 1);  // the box does not swallow
    // Editing must be over before the second tap; otherwise the check that a hidden box ignores it
    // would prove nothing.
    box->endEditing();

    box->setVisible(false);
    tap(320, 480);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(below, 2);
}

TEST_F(EditBoxTest, LeavingTheSceneLetsGoOfTheKeyboard) {
    box->beginEditing();
    // The parent's reference goes away with removeFromParent. This extra one keeps the box alive
    // for the checks below, and the release at the end balances it.
    box->retain();
    box->removeFromParent();
    EXPECT_EQ(receiver(), nullptr);
    EXPECT_FALSE(box->isEditing());
    typeText("lost");
    EXPECT_EQ(box->getText(), "");
    // Leaving the scene gives up the keyboard without reporting "ended", unlike a tap elsewhere or
    // Enter.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began"}));
    box->release();
}

TEST_F(EditBoxTest, OnlyOneBoxIsEditedAtATime) {
    EditBox* other = EditBox::create(Size(400, 80), nullptr);
    ASSERT_NE(other, nullptr);
    // This field covers y 160 to 240, well clear of the first, so the tap hits only one of them.
    other->setPosition(320, 200);
    scene->addChild(other);
    box->beginEditing();
    tap(320, 200);
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    // The first box gives up its edit on the same tap, and in doing so must not take the keyboard
    // from the new one.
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
    // The keyboard is already detached, so these direct calls test that the box itself refuses
    // input while suspended.
    box->insertText("y");  // even handed over directly
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "An");

    box->resumeTyping();
    EXPECT_FALSE(box->isTypingSuspended());
    EXPECT_EQ(receiver(), box);
    EXPECT_TRUE(bop42test::platform().isTextInputActive());
    typeText("n");
    EXPECT_EQ(box->getText(), "Ann");
    // Neither the suspension, the resumption nor the ignored Enter leaves a report, so the owner
    // sees one uninterrupted edit.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "changed:An", "changed:Ann"}));

    box->suspendTyping();
    // Ending during the suspension cancels the resumption, so the later resumeTyping must not
    // bring the keyboard back.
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
    // The committed word replaces the composing one instead of following it: "LiBob", not
    // "LiBoBob".
    typeText("Bob");  // the input method commits it
    EXPECT_EQ(box->getText(), "LiBob");
    EXPECT_EQ(shownText(box), "LiBob");
    compose("x");
    box->endEditing();
    EXPECT_EQ(shownText(box), "LiBob") << "a word left composing goes with the edit";
    // Composing never reports a change; only committed text does.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "changed:Li", "changed:LiBob", "ended"}));

    box->setText("");
    box->beginEditing();
    compose("Ann");
    EXPECT_EQ(shownText(box), "Ann") << "the placeholder gives way to a composing word";
    compose("");
    EXPECT_EQ(shownText(box), "");
}

TEST_F(EditBoxTest, ADrawnFieldTellsThePlatformWhereItIs) {
    // The area reaches the platform when a frame is drawn, so each check needs a fresh step first.
    // This one comes before any editing: being visible is enough.
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect(120, 440, 400, 80));
    box->beginEditing();
    box->suspendTyping();  // a menu over the field takes its taps
    Director::getInstance()->stepFrame(true);
    // An empty rectangle withdraws the area, so the platform does not go on treating a covered
    // field as one that can be tapped.
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect());
    box->resumeTyping();
    box->setVisible(false);
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect());
    box->setVisible(true);
    Director::getInstance()->stepFrame(true);
    EXPECT_EQ(bop42test::platform().textFieldArea(), Rect(120, 440, 400, 80));
}
