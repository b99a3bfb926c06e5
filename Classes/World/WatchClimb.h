#pragma once
// Watching a climb from the world board: its recording is fetched, then played again in the game.
#include <string>

namespace WatchClimb {

// Fetches the climb with the server's id `id` and plays it.
void watchById(const std::string& id);

}  // namespace WatchClimb
