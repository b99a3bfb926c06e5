#pragma once
// The game's version as one string: the release number and a digest of the code and assets that decide
// how a climb plays ("1.0.0+3f2a9c1b7d4e"). `bop42 --version` prints it and every recording carries it;
// a climb replays alike exactly on a build of the same version.
#include <string>

const std::string& gameVersion();
