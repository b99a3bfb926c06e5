#pragma once
// The exit menu that the back key brings up on the title, settings and settlement screens (z-order 300,
// tag 104): continue, or quit the application. It swallows every touch while shown, and a name being
// typed under it stops taking text until the menu closes.
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace sprig {
class EditBox;
class Ref;
}

class EndGameMenuLayer : public sprig::Layer {
public:
    static constexpr int kTag = 104;
    static constexpr int kZOrder = 300;

    static EndGameMenuLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;

    void initBg();
    void initMenu();

    void continueCallback(sprig::Ref* sender);
    void quickGameCallback(sprig::Ref* sender);

    EndGameMenuLayer() = default;

private:
    sprig::RefPtr<sprig::EditBox> coveredField_;  // the field that was being typed into when the menu opened
};
