/*
 * Adds to the worn item a rotor that spins until stopAction() stops it at full width.
 */
#pragma once
#include "Game/Hero/HelpItem.h"

namespace sprig { class Sprite; }

class DragonFly : public HelpItem {
public:
    static DragonFly* create();

    void extraInit();
    void stopAction() override;
    // Null when the rotor's sprite could not be created.
    sprig::Sprite* getLeaf() const { return leaf; }

private:
    sprig::Sprite* leaf = nullptr;  // a child
};
