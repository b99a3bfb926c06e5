#pragma once
// A name as the world board shows it. What a typed name drops (sprig::text::isInvisibleControl:
// controls, direction marks and overrides, separators, zero-width characters, tags) goes first, and
// other spaces become a plain space, so that what is left can be trimmed of blanks; then the local
// board's own rule (boardName, through cleanPlayerName) applies.
#include <string>

namespace bop42server {

std::string displayName(const std::string& raw);

}  // namespace bop42server
