#pragma once
// The application object the engine drives: launch, background and foreground.
#include "engine/app/Application.h"

class AppDelegate : public sprig::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The Android start hook: the engine's Java activity calls it once, before the engine starts. It writes
// one line under the tag "main" and creates the application object, which lives until the process ends.
extern "C" void bop42_android_main();
