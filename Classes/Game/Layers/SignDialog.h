#pragma once
// The small window in which the player signs a score that earned a place on the board: a one-line name
// field preset with the name entered last, a confirm and a close button (both sign). Signing stores the
// name, enters the score, tells whoever opened it (the settlement screen refreshes its board) and hides
// the dialog; ending the text input signs too. A hidden dialog has signed: it signs at most once.
#include <functional>
#include <string>
#include <utility>

#include "Game/Utils/PlayerName.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"

namespace sprig {
class Ref;
}

class SignDialog : public sprig::Layer, public sprig::EditBoxDelegate {
public:
    static constexpr int kMaxNameLength = static_cast<int>(kPlayerNameMaxCodePoints);

    static SignDialog* create();
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;

    void initBgAndBtn();
    void initEditor();

    // Both buttons: the confirm sound, then signing.
    void okCallback(sprig::Ref* sender);
    // Signs with what the field holds, without a sound (the application is ending).
    void signWithTheFieldsText() { sign(); }

    void editBoxEditingDidBegin(sprig::EditBox* editBox) override;
    void editBoxEditingDidEnd(sprig::EditBox* editBox) override;
    void editBoxTextChanged(sprig::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(sprig::EditBox* editBox) override;

    sprig::EditBox* getEditBox() const { return editBox_; }
    // Called once the name and the score are stored.
    // The climb's recording, saved with the score so the board can play it again.
    void setClimb(std::string climb) { climb_ = std::move(climb); }
    void setOnSigned(std::function<void(const std::string& name)> onSigned) { onSigned_ = std::move(onSigned); }

    SignDialog() = default;

private:
    // Stores the name, enters the score, refreshes the board, hides the dialog (once).
    void sign();

    sprig::EditBox* editBox_ = nullptr;  // child of the dialog
    std::function<void(const std::string& name)> onSigned_;
    std::string climb_;
};
