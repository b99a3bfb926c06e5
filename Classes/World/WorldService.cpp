/*
 * Sends finished climbs to the score server and reads its board and recordings. Unsent climbs wait
 * in the key-value store and go out one at a time, oldest first: submit saves and calls sendNext,
 * the reply reaches answered, and that calls sendNext again until the list is empty or an answer
 * says Later. A climb leaves the list once the server has accepted or refused it, so one whose
 * answer was lost is sent again. Accepted ids are stored as well, and fetchBoard uses the best of
 * them to ask for its neighbours.
 */
#include "World/WorldService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/storage/KeyValueStore.h"

namespace {

using nlohmann::json;

sprig::KeyValueStore& store() { return sprig::KeyValueStore::getInstance(); }

// A climb id goes into a query string as it is only when it is plain.
bool plainId(const std::string& id) {
    // The empty id needs its own test, because all_of is true for an empty range.
    if (id.empty() || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

}  // namespace

WorldService::WorldService(std::optional<std::string> base, sprig::Platform* platform)
    : base_(std::move(base)), platform_(platform), self_(std::make_shared<WorldService*>(this)) {
    // Paths here begin with a slash, so trailing ones are cut from the base to leave a single
    // slash at the join.
    if (base_) {
        while (!base_->empty() && base_->back() == '/') base_->pop_back();
    }
}

bool WorldService::sendingOn() const { return store().getBoolForKey(kSendKey, true); }

// Turning it on also lifts the hold and starts on the waiting climbs. Turning it off does not
// recall a request already sent; its answer is still handled, but no other climb follows.
void WorldService::setSendingOn(bool on) {
    store().setBoolForKey(kSendKey, on);
    if (on) {
        holdOff_ = false;
        sendNext();
    }
}

// Null without a platform or a base address; callers take that as the board being off.
sprig::HttpClient* WorldService::http() const { return platform_ && base_ ? platform_->http() : nullptr; }

std::string WorldService::url(const std::string& path) const { return base_.value_or("") + path; }

std::vector<Climb> WorldService::unsent() const { return readClimbList(store().getStringForKey(kUnsentKey, "")); }

// An empty list removes the key, so the next read gets empty text, which readClimbList returns
// from without parsing.
void WorldService::saveUnsent(const std::vector<Climb>& climbs) {
    if (climbs.empty()) store().deleteValueForKey(kUnsentKey);
    else store().setStringForKey(kUnsentKey, writeClimbList(climbs));
}

void WorldService::submit(const Climb& climb) {
    if (!hasBoard() || !sendingOn()) return;
    std::vector<Climb> climbs = unsent();
    climbs.push_back(climb);
    // Past the limit the oldest climbs are dropped from the front. One of them may be on its way
    // to the server, which is why answered looks for its climb by key.
    if (climbs.size() > kMaxUnsent) climbs.erase(climbs.begin(), climbs.end() - kMaxUnsent);
    // Saved before sending, since sendNext reads the list from the store again.
    saveUnsent(climbs);
    sprig::log("WORLD: climb %s of %d kept to send", climb.key.c_str(), climb.score);
    holdOff_ = false;  // a new climb is worth a new try
    sendNext();
}

// Does not lift the hold, so after a Later answer this sends nothing until a new climb or the
// setting lifts it.
void WorldService::sendUnsent() {
    if (!unsent().empty()) sendNext();
}

// One request is out at a time, guarded by sending_. The climb is copied from the front of the
// list and stays stored until answered removes it.
void WorldService::sendNext() {
    if (sending_ || holdOff_ || !sendingOn()) return;
    sprig::HttpClient* client = http();
    if (!client) return;
    const std::vector<Climb> climbs = unsent();
    if (climbs.empty()) return;
    const Climb climb = climbs.front();
    // Set before send, so that a reply given during the call finds it on and can clear it; set
    // afterwards, it would stay on and stop the queue.
    sending_ = true;
    sprig::HttpRequest request;
    request.method = "POST";
    request.url = url("/api/climbs");
    request.body = climbRequestBody(climb);
    std::weak_ptr<WorldService*> alive = self_;
    client->send(request, [alive, climb](const sprig::HttpResponse& response) {
        if (auto service = alive.lock()) (*service)->answered(climb, readClimbAnswer(response));
    });
}

void WorldService::answered(const Climb& climb, const ClimbAnswer& answer) {
    sending_ = false;
    switch (answer.kind) {
        case ClimbAnswer::Kind::Accepted:
            sprig::log("WORLD: climb %s accepted as %s: %d, #%d of %d", climb.key.c_str(), answer.id.c_str(),
                       answer.score, answer.rank, answer.total);
            remember(answer, climb.name);
            break;
        case ClimbAnswer::Kind::Refused:
            sprig::log("WORLD: climb %s refused: %s", climb.key.c_str(), answer.reason.c_str());
            break;
        case ClimbAnswer::Kind::Later:
            sprig::log("WORLD: climb %s kept for later: %s", climb.key.c_str(), answer.reason.c_str());
            // Without the hold, the sendNext at the end would send the same climb again at once,
            // over and over while the server is down.
            holdOff_ = true;
            break;
    }
    if (answer.kind != ClimbAnswer::Kind::Later) {
        std::vector<Climb> climbs = unsent();
        // Matched by key and not by place, because submit may have added or dropped climbs while
        // the request was out.
        climbs.erase(std::remove_if(climbs.begin(), climbs.end(), [&](const Climb& c) { return c.key == climb.key; }),
                     climbs.end());
        saveUnsent(climbs);
    }
    // A listener may leave its screen; walk a copy.
    const auto listeners = listeners_;
    for (const auto& entry : listeners) entry.second(climb.key, answer);
    // The next climb goes out after the listeners have heard about this one.
    sendNext();
}

void WorldService::remember(const ClimbAnswer& answer, const std::string& name) {
    if (answer.id.empty()) return;
    json list = json::parse(store().getStringForKey(kMineKey, ""), nullptr, false);
    // Missing or unreadable text starts a new list instead of losing the new id.
    if (!list.is_array()) list = json::array();
    // A climb sent again after a lost answer comes back with the id it already has.
    for (const json& item : list) {
        if (item.is_object() && item.value("id", std::string()) == answer.id) return;
    }
    list.push_back(json{{"id", answer.id}, {"score", answer.score}, {"name", name}});
    // New entries go to the end, so cutting from the front removes the oldest.
    if (list.size() > kMaxMine) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - kMaxMine));
    store().setStringForKey(kMineKey, list.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Best score first, which fetchBoard relies on when it takes the front entry. The sort is stable,
// so of two equal scores the one stored earlier leads. The rank stays 0, as it is not stored.
std::vector<WorldEntry> WorldService::mine() const {
    std::vector<WorldEntry> out;
    const json list = json::parse(store().getStringForKey(kMineKey, ""), nullptr, false);
    if (!list.is_array()) return out;
    for (const json& item : list) {
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
        WorldEntry entry;
        entry.id = item["id"].get<std::string>();
        entry.score = item.value("score", 0);
        entry.name = item.value("name", std::string());
        out.push_back(std::move(entry));
    }
    std::stable_sort(out.begin(), out.end(), [](const WorldEntry& a, const WorldEntry& b) { return a.score > b.score; });
    return out;
}

int WorldService::listen(AnswerListener listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    // Returns the token just given out and then moves on, so each listener has its own number for
    // unlisten.
    return nextToken_++;
}

void WorldService::unlisten(int token) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [token](const auto& entry) { return entry.first == token; }),
                     listeners_.end());
}

namespace {

// One GET of the board: its rows, or false (logged) when the answer is not the board's.
bool readBoardAnswer(const sprig::HttpResponse& response, std::vector<WorldEntry>& rows) {
    WorldBoard board;
    std::string error;
    if (!response.reached()) error = response.error;
    else if (response.status != 200) error = "status " + std::to_string(response.status);
    else if (!readWorldBoard(response.body, board, error)) error = error.empty() ? "not a board" : error;
    if (!error.empty()) {
        sprig::log("WORLD: board not read: %s", error.c_str());
        return false;
    }
    rows = std::move(board.best);
    return true;
}

}  // namespace

// Asks twice in a row: first for the best climbs, then, if the player has a usable id, for the
// rows around it. `done` waits for the second answer, and gets false only when the first request
// fails or cannot be made.
void WorldService::fetchBoard(BoardCallback done) {
    sprig::HttpClient* client = http();
    if (!client) {
        done(false, WorldBoard());
        return;
    }
    sprig::HttpRequest best;
    best.url = url("/api/board?limit=" + std::to_string(kBoardLimit));
    const std::vector<WorldEntry> own = mine();
    // The id becomes part of the query, so one with other characters is not used and the board
    // comes without neighbours.
    const std::string ownId = !own.empty() && plainId(own.front().id) ? own.front().id : std::string();
    std::weak_ptr<WorldService*> alive = self_;
    client->send(best, [alive, done, ownId](const sprig::HttpResponse& response) {
        WorldBoard board;
        if (!readBoardAnswer(response, board.best)) {
            done(false, board);
            return;
        }
        // The service may be gone by the time the first answer arrives; the best rows are still
        // delivered.
        auto service = alive.lock();
        sprig::HttpClient* next = service ? (*service)->http() : nullptr;
        if (ownId.empty() || !next) {
            done(true, board);
            return;
        }
        // The player's best climb with a neighbour on each side.
        sprig::HttpRequest around;
        around.url = (*service)->url("/api/board?limit=3&around=" + ownId);
        // The callback owns its copy of the board, and `mutable` lets it add the rows around the
        // player.
        next->send(around, [done, board](const sprig::HttpResponse& aroundResponse) mutable {
            std::vector<WorldEntry> rows;
            // A failed second request is not a failed board: `around` just stays empty.
            if (readBoardAnswer(aroundResponse, rows)) board.around = std::move(rows);
            done(true, board);
        });
    });
}

// The id is checked before it goes into the path, and a bad one is reported through `done` before
// this returns. `done` gets the climb with ok set, or false and a reason.
void WorldService::fetchClimb(const std::string& id, ClimbCallback done) {
    sprig::HttpClient* client = http();
    if (!client || !plainId(id)) {
        done(false, Climb(), client ? "not a climb id: " + id : "the world board is off");
        return;
    }
    sprig::HttpRequest request;
    request.url = url("/api/climbs/" + id);
    client->send(request, [done, id](const sprig::HttpResponse& response) {
        Climb climb;
        std::string error;
        if (!response.reached()) error = response.error;
        else if (response.status != 200) error = "status " + std::to_string(response.status);
        const bool ok = error.empty() && readWatchedClimb(response.body, climb, error);
        // An answer that does not repeat its id gets the one that was asked for.
        if (ok && climb.key.empty()) climb.key = id;
        done(ok, climb, error);
    });
}
