/*
 * A monster with its own cry and animation, built through create().
 */
#pragma once
#include "Game/Monsters/Monster.h"

class Bird : public Monster {
public:
    static Bird* create();
    Bird() = default;
    void extraInit();
    void onExit() override;
};
