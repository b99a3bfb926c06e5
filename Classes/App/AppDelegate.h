#pragma once
// The application object the engine drives: launch, background and foreground.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Game/Climb/ClimbSetup.h"
#include "engine/app/Application.h"

class ClimbCapture;
class WorldService;

class AppDelegate : public sprig::Application {
public:
    // The game: the title first.
    AppDelegate();
    // One climb and nothing else (the program's --climb, a replay): the game scene of `climb` straight
    // away. A setup without a carry is the player's next climb, completed at launch (clock, store, screen).
    explicit AppDelegate(const ClimbSetup& climb);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // "version ..." in every recording; a climb's recording also gets its climb and carry lines.
    std::vector<std::string> recordingHeader() override;

    // The view, strings and assets every launch needs. False on a missing or damaged asset.
    static bool prepare();
    // prepare() and what a climb needs before its scene: the game's atlases and the filled pools.
    static bool prepareClimbs();

    // The score server's address ("" for the page's own server); none (the default): the world board is
    // off. Set before launch; a single climb (a replay) never talks to the board.
    void setWorldBoard(std::optional<std::string> address) { worldBoard_ = std::move(address); }
    // A climb of the world board (its id) to watch as soon as the title is up: a shared link.
    void setWatchOnLaunch(std::string id) { watchOnLaunch_ = std::move(id); }

private:
    // The world board and the recorder of the player's climbs, for a launch into the title.
    void startWorld();

    std::optional<ClimbSetup> climb_;
    std::optional<std::string> worldBoard_;
    std::string watchOnLaunch_;
    std::unique_ptr<WorldService> world_;
    std::unique_ptr<ClimbCapture> climbCapture_;
};

// The Android start hook: the engine's Java activity calls it once, before the engine starts. It writes
// one line under the tag "main" and creates the application object, which lives until the process ends.
extern "C" void bop42_android_main();
