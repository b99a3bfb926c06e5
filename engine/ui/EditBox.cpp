/*
 * Runs a one-line text field made of two labels, a caret and an optional background, which are
 * children of the box. A tap released on the field calls beginEditing(), which makes the box the
 * director's text input receiver; typed text is then cleaned, cut to the limit and appended to
 * text_ before the delegate hears of it. The state lives in text_, composing_, editing_ and
 * typingSuspended_, and refresh() is the one place that turns it into visible text and a caret
 * position. The font and colour setters use the children directly, so initWithSizeAndBackground()
 * has to succeed first.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>

#include "engine/base/Utf8.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"

namespace sprig {
namespace {

constexpr Color3B kPlaceholderGrey{160, 160, 160};
constexpr float kCaretRoom = 4;  // the caret after the text, and a pixel on either side

bool keepCharacter(char32_t c) {
    // Line feed, carriage return and tab are below 0x20, so pasted text cannot break the field
    // into several lines.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;    // control characters
    if (c == 0x200E || c == 0x200F) return false;                // left-to-right / right-to-left marks
    if (c >= 0x202A && c <= 0x202E) return false;                // embeddings and overrides
    if (c >= 0x2066 && c <= 0x2069) return false;                // isolates
    return true;
}

}  // namespace

EditBoxDelegate::~EditBoxDelegate() = default;

EditBox::EditBox() { anchorPoint_ = Vec2(0.5f, 0.5f); }

EditBox::~EditBox() {
    // beginEditing() does not require the box to be in a scene, so onExit() may not have run;
    // without this the director would keep a pointer to a destroyed box.
    Director* director = Director::getInstance();
    if (director->getTextInputReceiver() == this) director->setTextInputReceiver(nullptr);
}

EditBox* EditBox::create(const Size& size, NineSliceSprite* background) {
    auto* box = new EditBox();
    if (box->initWithSizeAndBackground(size, background)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool EditBox::initWithSizeAndBackground(const Size& size, NineSliceSprite* background) {
    if (!Node::init()) return false;
    // Half the box height, so a box 48 high gets size 24; a zero or negative height falls back to
    // 20.
    const float fontSize = size.height > 0 ? size.height * 0.5f : 20.0f;
    background_ = background;
    if (background_) addChild(background_, 0);
    label_ = Label::createWithSystemFont("", "Arial", fontSize);
    // Anchored at the left edge, half-way up, so text grows to the right from the margin as it is
    // typed.
    label_->setAnchorPoint(Vec2(0, 0.5f));
    addChild(label_, 1);
    placeholderLabel_ = Label::createWithSystemFont("", "Arial", fontSize);
    placeholderLabel_->setAnchorPoint(Vec2(0, 0.5f));
    placeholderLabel_->setColor(kPlaceholderGrey);
    addChild(placeholderLabel_, 1);
    caret_ = LayerColor::create(Color4B(255, 255, 255, 255), 2, fontSize);
    addChild(caret_, 2);
    // Has to come after the children are made: it lays them out and calls refresh(), which tests
    // label_ alone and then uses the other label and the caret as well.
    setContentSize(size);
    return true;
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (!label_) return;  // still being set up
    if (background_) {
        background_->setPreferredSize(size);
        background_->setAnchorPoint(Vec2(0.5f, 0.5f));
        background_->setPosition(size.width / 2, size.height / 2);
    }
    label_->setPosition(TEXT_MARGIN, size.height / 2);
    placeholderLabel_->setPosition(TEXT_MARGIN, size.height / 2);
    // What is typed stays inside the field: a long name is drawn smaller, from the same left edge.
    const float room = std::max(0.0f, size.width - 2 * TEXT_MARGIN - kCaretRoom);
    // For a box 200 wide the room is 200 - 20 - 4 = 176. Text filling it ends at x = 186, and
    // refresh() puts the 2-wide caret at 187 to 189, still inside the right margin at 190.
    label_->setFitWidth(room);
    placeholderLabel_->setFitWidth(room);
    refresh();
}

std::string EditBox::cleanInput(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : utf8::decode(text)) {
        if (keepCharacter(c)) out += utf8::encode(c);
    }
    return out;
}

void EditBox::setText(const std::string& text) {
    std::string clean = cleanInput(text);
    // Cutting after cleaning means dropped characters do not use up the limit: with a limit of 3,
    // "a", a line feed and "bcd" become "abc".
    if (maxLength_ > 0) clean = utf8::truncate(clean, static_cast<std::size_t>(maxLength_));
    text_ = std::move(clean);
    refresh();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = cleanInput(text);
    refresh();
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    // The sign is tested before the cast because a negative limit would turn into a huge unsigned
    // number. The delegate is not told of the cut.
    if (maxLength_ > 0 && utf8::length(text_) > static_cast<std::size_t>(maxLength_)) {
        text_ = utf8::truncate(text_, static_cast<std::size_t>(maxLength_));
        refresh();
    }
}

void EditBox::setFontName(const std::string& name) {
    label_->setSystemFontName(name);
    placeholderLabel_->setSystemFontName(name);
    refresh();
}

void EditBox::setFontSize(float size) {
    label_->setSystemFontSize(size);
    placeholderLabel_->setSystemFontSize(size);
    // The caret keeps its width of 2 and takes the new font size as its height; refresh() then
    // centres it again.
    caret_->setContentSize(Size(2, size));
    refresh();
}

void EditBox::setFontColor(const Color3B& color) {
    label_->setColor(color);
    caret_->setColor(color);
}

void EditBox::setFontColor(const Color4B& color) {
    label_->setTextColor(color);
    // The caret takes the red, green and blue parts alone; the alpha goes to the text.
    caret_->setColor(Color3B(color.r, color.g, color.b));
}

void EditBox::setPlaceholderFontColor(const Color3B& color) { placeholderLabel_->setColor(color); }

void EditBox::refresh() {
    if (!label_) return;
    // A word the input method is still composing shows where it will be typed; it is not part of the text
    // until committed.
    const std::string shown = composing_.empty() ? text_ : text_ + composing_;
    const bool empty = shown.empty();
    label_->setString(shown);
    label_->setVisible(!empty);
    placeholderLabel_->setString(placeholder_);
    placeholderLabel_->setVisible(empty);
    caret_->setVisible(editing_ && !typingSuspended_);
    if (editing_) {
        // The width includes the word being composed, so the caret stands after it. With nothing
        // shown it goes to the start of the field, over the placeholder.
        const float textWidth = empty ? 0.0f : label_->getContentSize().width;
        const Size& caretSize = caret_->getContentSize();
        caret_->setPosition(TEXT_MARGIN + textWidth + 1, (getContentSize().height - caretSize.height) / 2);
    }
}

void EditBox::beginEditing() {
    if (editing_) return;
    typingSuspended_ = false;
    Director* director = Director::getInstance();
    // Only one field is edited at a time.
    if (auto* other = dynamic_cast<EditBox*>(director->getTextInputReceiver())) other->endEditing();
    editing_ = true;
    // Set after the other box has ended, since that box clears the receiver while it still holds
    // it.
    director->setTextInputReceiver(this);
    refresh();
    if (delegate_) {
        // Holds a reference during the call, so the box outlives a delegate that removes it from
        // its parent.
        RefPtr<EditBox> self(this);
        delegate_->editBoxEditingDidBegin(this);
    }
}

void EditBox::endEditing() {
    if (!editing_) return;
    // Cleared before anything is reported, so a delegate that calls endEditing() again returns at
    // the check above and the end is reported once.
    editing_ = false;
    composing_.clear();
    typingSuspended_ = false;
    Director* director = Director::getInstance();
    if (director->getTextInputReceiver() == this) director->setTextInputReceiver(nullptr);
    refresh();
    if (delegate_) {
        RefPtr<EditBox> self(this);
        delegate_->editBoxEditingDidEnd(this);
    }
}

void EditBox::suspendTyping() {
    if (!editing_ || typingSuspended_) return;
    typingSuspended_ = true;
    // The unfinished word is dropped, not added to text_. editing_ stays true, which is what lets
    // resumeTyping() take the input back.
    composing_.clear();
    Director* director = Director::getInstance();
    if (director->getTextInputReceiver() == this) director->setTextInputReceiver(nullptr);
    refresh();
}

void EditBox::resumeTyping() {
    if (!typingSuspended_) return;
    // Cleared even when the box cannot take the input back, so a later resume does nothing. The
    // delegate hears nothing about this box, but another box that has to give way reports its end.
    typingSuspended_ = false;
    if (editing_ && isRunning()) {
        Director* director = Director::getInstance();
        if (auto* other = dynamic_cast<EditBox*>(director->getTextInputReceiver()); other && other != this) {
            other->endEditing();
        }
        director->setTextInputReceiver(this);
    }
    refresh();
}

void EditBox::textChanged() {
    refresh();
    if (delegate_) {
        RefPtr<EditBox> self(this);
        delegate_->editBoxTextChanged(this, text_);
    }
}

void EditBox::insertText(const std::string& text) {
    if (!editing_ || typingSuspended_) return;
    // Committed text takes the place of the word being composed; keeping both would show it twice.
    composing_.clear();
    std::string clean = cleanInput(text);
    if (maxLength_ > 0) {
        const std::size_t used = utf8::length(text_);
        // With a limit of 5 and 3 characters used there is room for 2, so "abc" adds "ab". The
        // comparison comes first because the unsigned subtraction would wrap if the text were
        // already over the limit.
        const std::size_t room = used < static_cast<std::size_t>(maxLength_) ? maxLength_ - used : 0;
        clean = utf8::truncate(clean, room);
    }
    if (clean.empty()) return;
    text_ += clean;
    textChanged();
}

void EditBox::deleteBackward() {
    if (!editing_ || typingSuspended_ || text_.empty()) return;
    // Drop the continuation bytes of the last character, then its lead byte.
    std::size_t end = text_.size();
    while (end > 0 && (static_cast<unsigned char>(text_[end - 1]) & 0xC0) == 0x80) --end;
    // The euro sign is the three bytes E2 82 AC: the loop steps back over AC and 82, and this
    // drops E2 too. One code point goes at a time, so a letter with a separate combining accent
    // loses the accent first.
    text_.resize(end > 0 ? end - 1 : 0);
    textChanged();
}

void EditBox::finishEditing() {
    if (!editing_) return;
    RefPtr<EditBox> self(this);
    // Reported while the box is still editing. If the delegate ends the editing itself, the
    // endEditing() below finds nothing to do.
    if (delegate_) delegate_->editBoxReturn(this);
    endEditing();
}

void EditBox::setComposingText(const std::string& text) {
    // Outside active typing any word counts as empty. The length limit is not applied here but in
    // insertText(), when the word is committed.
    std::string clean = editing_ && !typingSuspended_ ? cleanInput(text) : std::string();
    if (clean == composing_) return;
    composing_ = std::move(clean);
    refresh();
}

// Drawn, the field tells the engine where it is, so a page can open its keyboard inside the tap on it. A
// field under a menu that holds its typing takes no tap.
void EditBox::draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) {
    Node::draw(list, nodeToWorld, opacity);
    if (typingSuspended_ || !isRunning()) return;
    const Size& size = getContentSize();
    // Uses the transform of this very draw, so the reported area follows the box when a parent
    // moves or scales.
    Director::getInstance()->noteTextFieldArea(nodeToWorld.applyToRect(Rect(0, 0, size.width, size.height)));
}

void EditBox::onEnter() {
    Node::onEnter();
    auto* listener = EventListenerTouchOneByOne::create();
    // The tap stays visible to other listeners, so another box being edited can see that it fell
    // outside and end its editing.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void EditBox::onExit() {
    // Leaving the scene stops the typing without reporting an edit: the screen is going away.
    typingSuspended_ = false;
    composing_.clear();
    if (editing_) {
        editing_ = false;
        Director* director = Director::getInstance();
        if (director->getTextInputReceiver() == this) director->setTextInputReceiver(nullptr);
        refresh();
    }
    Node::onExit();
}

bool EditBox::isShownAndRunning() const {
    // A hidden parent leaves the child's own visible flag set, so the whole chain up to the root
    // is checked.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible() || !n->isRunning()) return false;
    }
    return true;
}

bool EditBox::containsTouch(const Touch* touch) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

bool EditBox::onTouchBegan(Touch* touch) {
    if (isShownAndRunning() && containsTouch(touch)) return true;
    // A tap anywhere else puts the field down.
    if (editing_) endEditing();
    return false;
}

void EditBox::onTouchEnded(Touch* touch) {
    // The finger may have slid off since it went down, so the position is tested again; a press
    // that ends outside does not start editing.
    if (isShownAndRunning() && containsTouch(touch)) beginEditing();
}

}  // namespace sprig
