#pragma once
// A one-line text field. Tapping it starts editing: typed text goes to it through the director until
// Enter, a tap elsewhere, or endEditing(). The text is always valid UTF-8 and never longer than the
// maximum length, counted in characters (a Chinese character is one).
#include <string>

#include "engine/app/Director.h"
#include "engine/math/Color.h"
#include "engine/scene/Node.h"

namespace sprig {

class EditBox;
class Label;
class LayerColor;
class NineSliceSprite;

// What an edit box tells its owner. Order: began, text changed for each edit, ended.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate();
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string& /*text*/) {}
    // Enter was pressed; editing ends right after.
    virtual void editBoxReturn(EditBox*) {}
};

class EditBox : public Node, public TextInputReceiver {
public:
    // `background` (may be null) is stretched to the box.
    static EditBox* create(const Size& size, NineSliceSprite* background);
    ~EditBox() override;
    bool initWithSizeAndBackground(const Size& size, NineSliceSprite* background);

    // Replaces the text (cleaned and cut to the maximum length). The delegate is not told.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    // In characters; 0 or less means no limit. Text already there is cut to fit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }

    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    void setPlaceholderFontColor(const Color3B& color);

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }
    // While something covers the field (a menu over it), typing stops: the box gives up the typed text
    // and the platform's text input, but stays in editing, without telling its delegate. Resuming takes
    // the typing back if the box is still being edited and on the stage.
    void suspendTyping();
    void resumeTyping();
    bool isTypingSuspended() const { return typingSuspended_; }

    // Typed input while editing.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void finishEditing() override;
    void setComposingText(const std::string& text) override;

    void draw(RenderList& list, const AffineTransform& nodeToWorld, float opacity) override;

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;
    std::string describeContent() const override { return text_; }

    // Text as a field keeps it: invalid bytes replaced, control and direction-override characters dropped.
    static std::string cleanInput(const std::string& text);

    static constexpr float TEXT_MARGIN = 10.0f;

public:
    EditBox();

private:
    bool onTouchBegan(Touch* touch);
    void onTouchEnded(Touch* touch);
    bool containsTouch(const Touch* touch) const;
    bool isShownAndRunning() const;
    void textChanged();
    void refresh();

    std::string text_;
    std::string placeholder_;
    int maxLength_ = 0;
    EditBoxDelegate* delegate_ = nullptr;  // not owned
    std::string composing_;  // the input method's word, shown after text_ until it is committed
    bool editing_ = false;
    bool typingSuspended_ = false;
    NineSliceSprite* background_ = nullptr;  // a child, may be null
    Label* label_ = nullptr;                 // a child
    Label* placeholderLabel_ = nullptr;      // a child
    LayerColor* caret_ = nullptr;            // a child
};

}  // namespace sprig
