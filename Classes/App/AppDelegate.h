#pragma once
// The application object the engine drives: launch, background and foreground.
#include <memory>
#include <optional>
#include <string>

#include "engine/app/Application.h"

class ClimbCapture;
class WorldService;

class AppDelegate : public sprig::Application {
public:
    AppDelegate();
    // `worldBoard`: the score server's address ("" for the page's own server); none: the board is off.
    explicit AppDelegate(std::optional<std::string> worldBoard);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::optional<std::string> worldBoard_;
    std::unique_ptr<WorldService> world_;
    std::unique_ptr<ClimbCapture> climbCapture_;
};

// The Android start hook: the engine's Java activity calls it once, before the engine starts. It writes
// one line under the tag "main" and creates the application object, which lives until the process ends.
extern "C" void bop42_android_main();
