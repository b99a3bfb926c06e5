#pragma once
// Tutorial page 1: tilt the device until the hero reaches either side of the screen. Where there is no
// motion sensor, the arrow keys stand beside the rocking phone and press in time with it.
#include <deque>

#include "engine/scene/Layer.h"

namespace sprig {
class Label;
class Scene;
class Sprite;
}  // namespace sprig

class JumpBoard;
class JumpHero;

class HelpLayer1 : public sprig::Layer {
public:
    // The hero has done the page's task once its centre is this near either edge.
    static constexpr float kLeftGoalX = 100.0f;
    static constexpr float kRightGoalX = 540.0f;

    static sprig::Scene* createScene();
    static HelpLayer1* create();

    bool init() override;
    void update(float dt) override;
    void onAcceleration(sprig::Acceleration* acceleration, sprig::Event* event) override;

    void initLabel();
    void initBottomBoards();
    void goNextTip();

    sprig::Label* getLabel() const { return label_; }
    JumpHero* getHero() const { return hero_; }
    float getXFactor() const { return xFactor_; }
    const std::deque<JumpBoard*>& getBoards() const { return boards_; }
    sprig::Sprite* getTiltPicture() const { return tiltPicture_; }
    sprig::Sprite* getLeftKey() const { return leftKey_; }
    sprig::Sprite* getRightKey() const { return rightKey_; }
    bool getDone() const { return done_; }

    HelpLayer1() = default;
    ~HelpLayer1() override;

private:
    float tiltPictureY() const;
    void addTiltPicture();
    void addArrowKeys();
    void removeTips();

    sprig::Label* label_ = nullptr;
    JumpHero* hero_ = nullptr;
    float xFactor_ = 40.0f;
    std::deque<JumpBoard*> boards_;  // children of the page, not owned here
    sprig::Sprite* tiltPicture_ = nullptr;
    sprig::Sprite* leftKey_ = nullptr;   // both null where a motion sensor steers
    sprig::Sprite* rightKey_ = nullptr;
    bool done_ = false;
};
