#pragma once
// Watching a climb from the world board: its recording is fetched, then played again in the game.
#include <functional>
#include <string>

namespace WatchClimb {

// Fetches the climb with the server's id `id` and plays it; `failed` (with a reason for the log) when
// it cannot be fetched or played.
void watchById(const std::string& id, std::function<void(const std::string& reason)> failed);

}  // namespace WatchClimb
