#pragma once
// The empty scene every restart passes through: 0.4 s of nothing, then a new game scene, so the old
// game scene is gone before the new one is built.
#include "engine/scene/Layer.h"

namespace sprig {
class Scene;
}

class BlankLayer : public sprig::Layer {
public:
    static sprig::Scene* createScene();
    static BlankLayer* create();
    bool init() override;

    void changeScene();

    BlankLayer() = default;
};
