#pragma once
// The world board's part of the settlement screen: the climb that just ended is sent once its name is
// known, the answer's line ("#123 of 4,567 in the world") appears under the score when it comes, and a
// sign leads to the world board. The screen never waits for the answer.
#include <functional>
#include <string>

#include "World/WorldClimb.h"
#include "engine/scene/Node.h"

namespace sprig {
class Label;
}
class WorldSign;

class SettleWorld : public sprig::Node {
public:
    static constexpr int kTag = 2102;

    // Takes the climb's recording off the recorder; `sendNow`: its name is already known (`name`), as
    // for a score that signs nothing. `openBoard` runs when the sign is tapped.
    static SettleWorld* create(bool sendNow, const std::string& name, std::function<void()> openBoard);
    ~SettleWorld() override;

    // The climb's name is known (signed, entered unsigned, or quitting with the field's text): it is
    // sent, once.
    void climbSigned(const std::string& name);
    // The balloon says "Best Score!" under the score: the world's line goes below it.
    void makeRoomForBestScore();

    sprig::Label* getRankLine() const { return rankLine_; }
    WorldSign* getSign() const { return sign_; }
    bool getSent() const { return sent_; }
    const Climb& getClimb() const { return climb_; }
    // The climb's recording ("" when none was made), kept by the local board with its score.
    std::string getRecording() const { return hasClimb_ ? climb_.input : std::string(); }

private:
    bool build(bool sendNow, const std::string& name, std::function<void()> openBoard);
    void answered(const std::string& key, const ClimbAnswer& answer);

    Climb climb_;
    bool hasClimb_ = false;
    bool sent_ = false;
    bool sendable_ = false;  // the world board is on and may be sent to
    int listenToken_ = 0;
    sprig::Label* rankLine_ = nullptr;
    WorldSign* sign_ = nullptr;
};
