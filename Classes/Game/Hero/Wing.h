/*
 * A worn help item made of two sprites that flap from creation until stopAction is called, each
 * null if missing.
 */
#pragma once
#include "Game/Hero/HelpItem.h"

namespace sprig { class Sprite; }

class Wing : public HelpItem {
public:
    static Wing* create();

    void extraInit();
    void stopAction() override;
    sprig::Sprite* getLeftWing() const { return leftWing; }
    sprig::Sprite* getRightWing() const { return rightWing; }

private:
    sprig::Sprite* leftWing = nullptr;   // children
    sprig::Sprite* rightWing = nullptr;
};
