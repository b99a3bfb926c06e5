#pragma once
// The game's version and the header a climb's recording starts with.
#include <string>

std::string climbVersion();
// The comment lines before a climb's events, "# seed N" first, for the climb that just ended.
std::string climbHeader();
// The climb's seed, as its header gives it.
long long climbSeed();
