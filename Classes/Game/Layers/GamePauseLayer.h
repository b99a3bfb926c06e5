#pragma once
// The pause menu over the game scene (z-order 3, tag 101 on GameMainLayer): continue, restart, back to
// the title. It swallows every touch, so the paused world and the HUD hear nothing while it is shown.
#include "engine/scene/Layer.h"

namespace sprig {
class Ref;
}

class GamePauseLayer : public sprig::Layer {
public:
    static constexpr int kTag = 101;
    static constexpr int kZOrder = 3;

    static GamePauseLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;

    void initBg();
    void initMenu();

    void continueCallback(sprig::Ref* sender);
    void restartCallback(sprig::Ref* sender);
    void backMenuCallback(sprig::Ref* sender);

    GamePauseLayer() = default;
};
