#pragma once
#include "Game/Boards/JumpBoard.h"

// Twitches sideways, 3 per tick, for 0.7 s whenever the hero lands on any board of its kind.
class MoveLittleBoard : public JumpBoard {
public:
    static MoveLittleBoard* create();
    static MoveLittleBoard* create(const sprig::Vec2& position);

    MoveLittleBoard();
    void initItem();
    void collisionWithHero(JumpHero* hero) override;
    void update(float dt, JumpHero* hero) override;
    void reuseInit() override;
    virtual JumpBoardDirection getDirection() const { return direction; }
    virtual void setDirection(JumpBoardDirection value) { direction = value; }

    void moveLittle();
    void stopMove();
    bool isStopped() const { return stopped; }

private:
    JumpBoardDirection direction = JumpBoardDirection::Right;
    bool stopped = true;
};
