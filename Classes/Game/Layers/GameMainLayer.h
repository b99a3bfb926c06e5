#pragma once
// The root of a game scene: loads the atlases, resets the score, fills the pools, starts the music and
// stacks the background (z 0), the world (z 1) and the heads-up display (z 2, tag 103).
#include "engine/scene/Layer.h"

namespace sprig {
class Scene;
}  // namespace sprig

class GameBackGroundLayer;
class GameObjectsLayer;
class GameControlLayer;

class GameMainLayer : public sprig::Layer {
public:
    static constexpr int kPauseLayerTag = 101;
    static constexpr int kControlLayerTag = 103;

    static sprig::Scene* createScene();
    static GameMainLayer* create();
    ~GameMainLayer() override;
    bool init() override;
    // The back key opens the pause menu and pauses the world.
    void onKeyReleased(sprig::KeyCode key, sprig::Event* event) override;

    GameControlLayer* getControlLayer() { return controlLayer; }
    GameBackGroundLayer* getBackgroundLayer() { return backgroundLayer; }
    GameObjectsLayer* getObjectsLayer() { return objectsLayer; }

    void showPauseLayer();
    void pauseGame();
    void continueGame();

private:
    GameBackGroundLayer* backgroundLayer = nullptr;
    GameObjectsLayer* objectsLayer = nullptr;
    GameControlLayer* controlLayer = nullptr;
};
