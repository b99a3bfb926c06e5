#pragma once
#include "Game/Boards/JumpBoard.h"
#include "engine/actions/BasicActions.h"
#include "engine/base/Ref.h"

// Slides from side to side, 2 per tick, trailing smoke.
class MoveBoard : public JumpBoard {
public:
    static constexpr int kSmokeTag = 1;

    static MoveBoard* create();
    static MoveBoard* create(const sprig::Vec2& position);

    MoveBoard();
    void initItem();
    void collisionWithHero(JumpHero* hero) override;
    void update(float dt, JumpHero* hero) override;
    void reuseInit() override;
    virtual JumpBoardDirection getDirection() const { return direction; }
    virtual void setDirection(JumpBoardDirection value) { direction = value; }

    void addSmoke();
    void resetSmoke();

private:
    JumpBoardDirection direction = JumpBoardDirection::Right;
    // The smoke's looping puff, kept so that a reused board starts the same puff again instead of
    // making a new smoke: taking a board from its pool allocates nothing.
    sprig::RefPtr<sprig::RepeatForever> smokePuff;
};
