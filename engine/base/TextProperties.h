#pragma once
// What the engine knows of characters beyond their bytes, for text a player types: which ones are
// invisible controls that a one-line name must not keep, where the characters a reader sees (grapheme
// clusters: a letter with its accents, a flag, an emoji joined from several) begin and end, and which
// way a line of text runs. The desktop and the browser build share these rules through one table made
// from Unicode's data (tools/unicode_tables), so a name is cut and drawn the same everywhere.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sprig::text {

// True for what a typed line drops: control characters (C0, DEL, C1), the line and paragraph separators
// U+2028/U+2029, the direction marks, embeddings, overrides and isolates (U+200E/U+200F, U+202A-U+202E,
// U+2066-U+2069, U+061C), invisible format characters (zero-width space U+200B, word joiner and the
// invisible operators U+2060-U+2064, U+FEFF, the soft hyphen, U+180E, the deprecated U+206A-U+206F and
// U+FFF9-U+FFFB), the Hangul fillers that draw as nothing, and the tag characters U+E0000-U+E007F.
// The zero-width joiner and non-joiner (U+200D, U+200C) are not in it: they are dropped only where they
// join nothing (see withoutInvisibles).
bool isInvisibleControl(char32_t c);

// The text with invalid UTF-8 replaced by U+FFFD and every invisible control dropped. A zero-width
// joiner or non-joiner stays only between two visible characters outside ASCII, where it shapes an
// emoji sequence, a Persian word or an Indic conjunct; at an end, doubled, or between Latin letters it
// only hides something and goes.
std::string withoutInvisibles(std::string_view text);

// Byte offsets at which valid UTF-8 text's grapheme clusters begin, after the last one text.size(); for ""
// just {0}. The rules are Unicode's extended grapheme clusters (UAX #29).
std::vector<std::size_t> clusterBoundaries(std::string_view text);

// The longest start of valid UTF-8 `text` that is made of whole clusters and holds at most
// `maxCodePoints` code points: a cluster that does not fit whole is dropped whole.
std::string cutToClusters(std::string_view text, std::size_t maxCodePoints);

// Valid UTF-8 text without its last cluster ("" stays "").
std::string withoutLastCluster(std::string_view text);

// True when the text's first character with a strong direction is a right-to-left one (Hebrew,
// Arabic, ...): the line then runs from the right, and its end is at its left.
bool runsRightToLeft(std::string_view text);

}  // namespace sprig::text
