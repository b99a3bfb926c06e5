#pragma once
// The director's input gate for the player's climbs: it records every climb the player plays, and while
// a climb is watched it stands in for the player, handing the game the recorded events frame by frame.
// One per application (its AppDelegate owns it), reached through AppSharedData.
//
// Watching plays the climb with the game's own code on the screen shape it was played on (the picture
// is fitted to this screen), heard as it was played. The player's input goes nowhere meanwhile except
// the way back: the back key, or a tap on the banner. Watching never writes the store, never opens
// the name dialog and never sends anything (the settlement screen asks watching() first).
#include <cstdint>
#include <memory>
#include <string>

#include "Game/Climb/ClimbRecording.h"
#include "World/ClimbRecorder.h"

class ClimbFeed;

class ClimbCapture {
public:
    static constexpr int kBannerTag = 2103;
    static constexpr float kBannerHeight = 70;

    // Puts the recorder in the director's input gate.
    ClimbCapture();
    ~ClimbCapture();

    // A game scene is being built for a climb: the player's own is recorded from here.
    void climbBegins();
    // The climb ended on the settlement screen: its recording, or "" when none was under way.
    std::string climbEnded(const std::string& header);
    ClimbRecorder& recorder() { return recorder_; }

    // Plays the recorded climb `input` (a climb's --record text) signed `name`. False with a reason when
    // it cannot be played on this version of the game.
    bool startWatching(const std::string& input, const std::string& name, std::string& error);
    // Back to the world board, the screen and the gate as they were.
    void stopWatching();
    bool watching() const { return watching_; }
    const std::string& watchedName() const { return watchedName_; }

private:
    void installRecorder();
    bool watchGate(const sprig::InputEvent& event);
    void watchFrame();
    void showBanner();

    ClimbRecorder recorder_;
    bool watching_ = false;
    bool feeding_ = false;
    bool stopping_ = false;
    std::uint64_t watchFrame_ = 0;
    ClimbRecording watched_;
    std::unique_ptr<ClimbFeed> feed_;
    std::string watchedName_;
};
