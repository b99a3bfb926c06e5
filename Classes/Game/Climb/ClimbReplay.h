#pragma once
// Playing a climb again: the game's own code from the recording's setup and input to the settlement
// screen, whose score is the climb's. Two uses share it:
// - watching (drawn and heard, on the player's platform): run the stage scene of createClimbStage() and,
//   before each frame steps, hand that frame's events over with ClimbFeed::deliver(frame), counting
//   from 0 at the frame the stage first steps;
// - judging (headless, nothing drawn, as fast as the machine goes): ClimbReplayer below.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Climb/ClimbRecording.h"

namespace sprig {
class Platform;
class Scene;
}  // namespace sprig
class AppDelegate;

// A scene that, in its first frame's scheduled work, starts the climb of `setup` through its fade, as the
// title, the tutorial and the restart do.
sprig::Scene* createClimbStage(const ClimbSetup& setup);

// The events of a recording, handed to the director frame by frame.
class ClimbFeed {
public:
    explicit ClimbFeed(const std::vector<sprig::ScriptedEvent>& events) : events_(events) {}
    // Delivers every event of frames up to `frame` not delivered yet.
    void deliver(std::uint64_t frame);
    bool done() const { return next_ >= events_.size(); }

private:
    const std::vector<sprig::ScriptedEvent>& events_;
    std::size_t next_ = 0;
};

struct ClimbLimits {
    std::size_t maxInputBytes = kMaxClimbBytes;
    std::uint64_t maxFrames = 30 * 60 * 60;  // 30 minutes of game time
    std::chrono::milliseconds maxWall{10000};
};

struct ClimbVerdict {
    bool scored = false;  // the climb ended on the settlement screen with `score`
    int score = 0;
    std::uint64_t frames = 0;  // frames played
    std::string reason;        // why not, for a refusal: one line for the player
    bool wrongVersion = false; // refused only because it was played on another version
};

// Judges climbs one after another in this process. Construction does the slow part once (assets,
// atlases, pools); each replay then resets the director and plays from the recording's setup alone,
// so earlier replays leave nothing that changes a later one.
class ClimbReplayer {
public:
    // `assets` is the Resources/ root. ok() tells whether the game could be prepared; error() why not.
    explicit ClimbReplayer(const std::string& assets, ClimbLimits limits = {});
    ~ClimbReplayer();
    ClimbReplayer(const ClimbReplayer&) = delete;
    ClimbReplayer& operator=(const ClimbReplayer&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // `version` and `seed` are what the sender claims; they must be the recording's own.
    ClimbVerdict replay(const std::string& version, long long seed, const std::string& input);

private:
    std::unique_ptr<sprig::Platform> platform_;
    sprig::Platform* previousPlatform_ = nullptr;  // put back when the replayer goes
    std::unique_ptr<AppDelegate> app_;
    ClimbLimits limits_;
    bool ok_ = false;
    std::string error_;
};
