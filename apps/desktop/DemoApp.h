#pragma once
// The engine's demo: what the program shows while there is no game. Two scenes with sprites (pictures
// from the asset root when it has them, coloured squares otherwise), moving, turning, fading and
// bouncing things, labels in English and Chinese, a menu button, and a fade from one scene to the other.
#include "engine/app/Application.h"

namespace sprig {
class Scene;
}

class DemoApp : public sprig::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The first scene fades to the second after this long.
    static constexpr float kFirstSceneSeconds = 1.2f;
    static sprig::Scene* createFirstScene();
    static sprig::Scene* createSecondScene();
};
