#pragma once
// The heads-up display drawn over the world: the score bar across the top, the pause button in the
// top right corner and, while the hero holds an unspent wing, the wing button in the bottom right.
// It holds no game logic: it shows TotalScore, forwards pause to the game scene and the wing to the hero.
#include "engine/scene/Layer.h"

namespace sprig {
class Label;
class Menu;
class Ref;
}  // namespace sprig

class GameControlLayer : public sprig::Layer {
public:
    // The wing menu's tag: a child with this tag means the wing button is already shown.
    static constexpr int kWingMenuTag = 10014;

    static GameControlLayer* create();
    bool init() override;

    // Rewrites the score digits from TotalScore (every object pass, changed or not).
    void updateScore();
    // Shows the wing button unless it is already shown.
    void addWingBtn();

    void pauseCallback(sprig::Ref* sender);
    void wingCallback(sprig::Ref* sender);

    sprig::Menu* getWingMenu() const { return wingMenu_; }
    sprig::Label* getScoreLabel() const { return scoreLabel_; }

    GameControlLayer() = default;
    ~GameControlLayer() override;

protected:
    void initPauseBtn();
    void initGameScore();

private:
    sprig::Menu* wingMenu_ = nullptr;     // child of this layer while shown; null once spent
    sprig::Label* scoreLabel_ = nullptr;  // child of the top bar
};
