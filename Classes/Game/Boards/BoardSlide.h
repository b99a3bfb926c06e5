#pragma once
// The sideways step shared by the moving kinds: move, then turn at the screen-side bounds, mirroring the
// board when it heads right.
#include "Game/Boards/JumpBoard.h"

inline JumpBoardDirection slideBoard(JumpBoard& board, JumpBoardDirection direction, float step) {
    const float x = direction == JumpBoardDirection::Right ? board.getPositionX() + step : board.getPositionX() - step;
    board.setPosition(x, board.getPositionY());
    if (x <= static_cast<float>(board.getMinBoardPositionX())) {
        direction = JumpBoardDirection::Right;
        board.setScaleX(-1.0f);
    }
    if (x >= static_cast<float>(board.getMaxBoardPositionX())) {
        direction = JumpBoardDirection::Left;
        board.setScaleX(1.0f);
    }
    return direction;
}

// Construction of the moving kinds: one random bit picks the first direction.
inline JumpBoardDirection randomBoardDirection(JumpBoard& board, long bit) {
    if (bit & 1) return JumpBoardDirection::Left;
    board.setScaleX(-1.0f);
    return JumpBoardDirection::Right;
}
