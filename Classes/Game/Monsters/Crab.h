/*
 * A monster whose create() also runs its set-up, extraInit().
 */
#pragma once
#include "Game/Monsters/Monster.h"

class Crab : public Monster {
public:
    static Crab* create();
    Crab() = default;
    void extraInit();
    void onExit() override;
};
