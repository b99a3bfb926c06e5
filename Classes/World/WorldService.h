#pragma once
// The game's side of the world board: the climbs not sent yet (kept in the store, so a climb made
// offline goes out on a later start), the player's own climbs on the board, and the requests for the
// board and for a climb to watch. Everything here runs on the main thread; the network answers come
// back between frames through the platform's HttpClient, and nothing ever waits for them.
//
// Exactly once: a climb is taken off the unsent list only when the server has answered it (accepted or
// refused for good); until then it is sent again on every start with the same key, which the server
// uses to drop the repeats of a climb it already has.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "World/WorldClimb.h"

namespace sprig {
class Platform;
class HttpClient;
}

class WorldService {
public:
    // The store's keys: the settings switch, the unsent climbs, the player's climbs on the board.
    static constexpr const char* kSendKey = "WorldBoardKey";
    static constexpr const char* kUnsentKey = "WorldUnsentKey";
    static constexpr const char* kMineKey = "WorldMineKey";
    // The most climbs kept unsent, and the most of the player's own remembered: the oldest go first.
    static constexpr std::size_t kMaxUnsent = 20;
    static constexpr std::size_t kMaxMine = 50;
    static constexpr int kBoardLimit = 10;

    // `base` is the server's address ("http://host:port"; "" for the page's own server); no value: the
    // world board is off.
    WorldService(std::optional<std::string> base, sprig::Platform* platform);

    bool hasBoard() const { return base_.has_value(); }
    // The settings switch: whether climbs are sent (the board can be looked at either way).
    bool sendingOn() const;
    void setSendingOn(bool on);

    // A run has ended and been signed: the climb is kept and sent (when the board and the switch are on).
    // The answer, when it comes, goes to the listeners under the climb's key.
    void submit(const Climb& climb);
    // The unsent climbs of earlier starts go out, one after the other.
    void sendUnsent();
    std::vector<Climb> unsent() const;
    // The server's ids of the player's climbs on the board, the best first.
    std::vector<WorldEntry> mine() const;

    using AnswerListener = std::function<void(const std::string& key, const ClimbAnswer& answer)>;
    // The listener is called until the token it returns is given back.
    int listen(AnswerListener listener);
    void unlisten(int token);

    using BoardCallback = std::function<void(bool reached, const WorldBoard& board)>;
    // The best ten and the neighbourhood of the player's best climb on the board (two requests, one
    // after the other); `done` once, with reached false when the first could not be read.
    void fetchBoard(BoardCallback done);
    using ClimbCallback = std::function<void(bool reached, const Climb& climb, const std::string& error)>;
    void fetchClimb(const std::string& id, ClimbCallback done);

private:
    sprig::HttpClient* http() const;
    std::string url(const std::string& path) const;
    void sendNext();
    void answered(const Climb& climb, const ClimbAnswer& answer);
    void saveUnsent(const std::vector<Climb>& climbs);
    void remember(const ClimbAnswer& answer, const std::string& name);

    std::optional<std::string> base_;
    sprig::Platform* platform_;
    bool sending_ = false;      // a climb is on its way
    bool holdOff_ = false;      // the server said "later": the rest waits for the next start
    std::vector<std::pair<int, AnswerListener>> listeners_;
    int nextToken_ = 1;
    std::shared_ptr<WorldService*> self_;  // lets a late answer see that the service is gone
};
