#pragma once
#include "engine/scene/Node.h"

namespace sprig {

// The root of what is on screen.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

public:
    Scene();

protected:
};

}  // namespace sprig
