#pragma once
// Tutorial page 3: press the wing button to fly; then the real game starts.
#include <deque>

#include "engine/scene/Layer.h"

namespace sprig {
class Label;
class Menu;
class Ref;
class Scene;
class Sprite;
}  // namespace sprig

class JumpBoard;
class JumpHero;

class HelpLayer3 : public sprig::Layer {
public:
    static constexpr int kWingButtonTag = 10014;

    static sprig::Scene* createScene();
    static HelpLayer3* create();

    bool init() override;
    void update(float dt) override;
    void onAcceleration(sprig::Acceleration* acceleration, sprig::Event* event) override;

    void initLabel();
    void initBottomBoards();
    void addWingBtn();
    void wingCallback(sprig::Ref* sender);
    // Clears "ShowTipKey": the tutorial has been seen.
    void goToMainLayer();

    sprig::Label* getLabel() const { return label_; }
    JumpHero* getHero() const { return hero_; }
    float getXFactor() const { return xFactor_; }
    const std::deque<JumpBoard*>& getBoards() const { return boards_; }
    sprig::Menu* getWingMenu() const { return wingMenu_; }
    sprig::Sprite* getArrow() const { return arrow_; }

    HelpLayer3() = default;
    ~HelpLayer3() override;

private:
    sprig::Label* label_ = nullptr;
    JumpHero* hero_ = nullptr;
    float xFactor_ = 40.0f;
    std::deque<JumpBoard*> boards_;  // children of the page, not owned here
    sprig::Menu* wingMenu_ = nullptr;
    sprig::Sprite* arrow_ = nullptr;
};
