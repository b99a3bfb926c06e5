#pragma once
// The root of a game scene: loads the atlases, resets the score, fills the pools, starts the music and
// stacks the background (z 0), the world (z 1) and the heads-up display (z 2, tag 103).
#include "Game/Climb/ClimbSetup.h"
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

    // Every climb begins here: the running scene fades (over `fadeSeconds`) into a new game scene, set up
    // for the player's next climb. Called from a frame's scheduled work (a timer, an update, an action).
    static void startClimb(float fadeSeconds);
    // A game scene for the player's next climb, or for a given one (a climb played again).
    static sprig::Scene* createScene();
    static sprig::Scene* createScene(const ClimbSetup& setup);
    static GameMainLayer* create();
    static GameMainLayer* create(const ClimbSetup& setup);
    ~GameMainLayer() override;
    bool init() override;
    // The back key opens the pause menu and pauses the world.
    void onKeyReleased(sprig::KeyCode key, sprig::Event* event) override;

    GameControlLayer* getControlLayer() { return controlLayer; }
    GameBackGroundLayer* getBackgroundLayer() { return backgroundLayer; }
    GameObjectsLayer* getObjectsLayer() { return objectsLayer; }
    // What this climb started from, its carry filled in once the scene is built: the header of its recording.
    const ClimbSetup& getClimbSetup() const { return climbSetup; }

    void showPauseLayer();
    void pauseGame();
    void continueGame();

private:
    ClimbSetup climbSetup;
    bool hasGivenClimb = false;
    GameBackGroundLayer* backgroundLayer = nullptr;
    GameObjectsLayer* objectsLayer = nullptr;
    GameControlLayer* controlLayer = nullptr;
};
