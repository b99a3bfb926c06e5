#pragma once
// Tutorial page 2: tap to throw the mouth at the monster standing on the upper board.
#include <deque>

#include "engine/scene/Layer.h"

namespace sprig {
class Label;
class Scene;
}  // namespace sprig

class JumpBoard;
class JumpHero;
class Monster;

class HelpLayer2 : public sprig::Layer {
public:
    static constexpr int kMouthTag = 103;

    static sprig::Scene* createScene();
    static HelpLayer2* create();

    bool init() override;
    void update(float dt) override;
    void onAcceleration(sprig::Acceleration* acceleration, sprig::Event* event) override;
    bool onTouchBegan(sprig::Touch* touch, sprig::Event* event) override;

    void initLabel();
    void initBottomBoards();
    void initMonster();
    void registerTouchEvent();
    void startMoveBackMouth();
    void moveBackMouth();
    void checkMouthCollisionWithMonsters();
    void replaceLostMonsters();
    void goNextTip();

    sprig::Label* getLabel() const { return label_; }
    JumpHero* getHero() const { return hero_; }
    float getXFactor() const { return xFactor_; }
    const std::deque<JumpBoard*>& getBoards() const { return boards_; }
    const std::deque<Monster*>& getMonsters() const { return monsters_; }
    bool getIsMouthMovingBack() const { return isMouthMovingBack_; }
    bool getMoveBackLock() const { return moveBackLock_; }
    bool getGoalReached() const { return goalReached_; }

    HelpLayer2() = default;
    ~HelpLayer2() override;

private:
    void placeTarget(Monster* monster);
    void standOnTarget(Monster* monster);

    JumpBoard* targetBoard_ = nullptr;  // the board the monster stands on, also in boards_
    sprig::Label* label_ = nullptr;
    JumpHero* hero_ = nullptr;
    float xFactor_ = 40.0f;
    std::deque<JumpBoard*> boards_;   // children of the page, not owned here
    std::deque<Monster*> monsters_;   // likewise
    bool isMouthMovingBack_ = false;  // the mouth is on its way back
    bool moveBackLock_ = false;       // its shrinking on the way back has been started
    bool goalReached_ = false;        // the first hit has been counted
};
