#pragma once
// What the hero wears while helped up: a dragonfly or a pair of wings. Also the copy thrown off afterwards.
#include "engine/scene/Node.h"

enum class HelpItemState : int {
    Normal = 0,
    Removing = 1,
};

class HelpItem : public sprig::Node {
public:
    using sprig::Node::stopAction;

    virtual HelpItemState getState() const { return state; }
    virtual void setState(HelpItemState value) { state = value; }
    // Stops the item's own animation and straightens it.
    virtual void stopAction();

private:
    HelpItemState state = HelpItemState::Normal;
};
