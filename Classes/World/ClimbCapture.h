#pragma once
// The game's climb recorder, shown every input event by the director from launch on. One per
// application (its AppDelegate owns it), reached through AppSharedData.
#include <memory>
#include <string>

#include "World/ClimbRecorder.h"

class ClimbCapture {
public:
    // Puts the recorder in the director's input gate.
    ClimbCapture();
    ~ClimbCapture();

    // A game scene is being built for a climb of the player's (not one being watched).
    void climbBegins();
    // The climb ended on the settlement screen: its recording, or "" when none was under way.
    std::string climbEnded(const std::string& header);
    // The gate back on the recorder (after watching, which takes the gate over).
    void install();
    ClimbRecorder& recorder() { return recorder_; }

private:
    ClimbRecorder recorder_;
};
