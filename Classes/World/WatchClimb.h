#pragma once
// Watching a climb again in the game: one of the world board's (its recording is fetched first) or one
// of the player's own top three (its recording is kept in the store beside the board).
#include <functional>
#include <string>

namespace WatchClimb {

// Fetches the climb with the server's id `id` and plays it; `failed` (with a reason for the log) when
// it cannot be fetched or played.
void watchById(const std::string& id, std::function<void(const std::string& reason)> failed);

// Plays a recording kept by the local board, signed `name`. False (and the reason in the log) when it
// cannot be played.
bool watchRecording(const std::string& input, const std::string& name);

}  // namespace WatchClimb
