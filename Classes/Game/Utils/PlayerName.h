#pragma once
// A player's name as the game keeps and shows it, wherever it comes from (the name field, a store an
// older game wrote, a name sent from afar): valid UTF-8 (invalid bytes become U+FFFD), no invisible
// controls (line and paragraph separators, zero-width and direction characters, tags: the engine's
// sprig::text::withoutInvisibles), and at most kPlayerNameMaxCodePoints code points, cut only between
// whole characters as a reader sees them (a flag or an emoji sequence that does not fit goes whole).
// A clean name is one line of text and cleaning it again changes nothing.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kPlayerNameMaxCodePoints = 8;

std::string cleanPlayerName(std::string_view raw);
