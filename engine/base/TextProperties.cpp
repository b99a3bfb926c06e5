/*
 * Looks up each character's properties in a sorted range table and uses them to split text into
 * the characters a reader sees and to find its direction. clusterBoundaries walks the decoded text
 * once, carrying a little state that breaksBetween needs to judge each pair of neighbours. The two
 * cutting functions work from the offsets it returns. Dropping invisible characters is separate
 * and uses fixed ranges instead of the table.
 */
#include "engine/base/TextProperties.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/base/Utf8.h"

namespace sprig::text {
namespace {

// An entry holds from `first` up to the next entry's `first`, so no end is stored.
struct Range {
    char32_t first;
    std::uint16_t value;
};

// Entries must be in ascending order of `first`, or the binary search in valueOf goes wrong.
constexpr Range kTable[] = {
#include "engine/base/TextPropertiesTable.inc"
};

// The classes of the table's low four bits, in tools/unicode_tables' numbering.
enum Break : std::uint8_t { Other, CR, LF, Control, Extend, ZWJ, RegionalIndicator, Prepend, SpacingMark, L, V, T, LV, LVT };

// upper_bound finds the first range that starts after c, and the one before it holds c: with
// ranges starting at 10 and 20, 15 gets the value of the first. Below the first range the value is
// 0, which means Other and no direction.
std::uint16_t valueOf(char32_t c) {
    const Range* after = std::upper_bound(std::begin(kTable), std::end(kTable), c,
                                          [](char32_t cp, const Range& r) { return cp < r.first; });
    return after == std::begin(kTable) ? 0 : (after - 1)->value;
}
// Bits 0-3 hold the break class, bit 4 the pictographic flag, bits 5-6 the direction and bits 7-8
// the conjunct role. So 0x104 reads as Extend (4) and conjunct linker (2).
Break breakOf(std::uint16_t value) { return static_cast<Break>(value & 0x0F); }
bool pictographic(std::uint16_t value) { return (value & 0x10) != 0; }
int direction(std::uint16_t value) { return (value >> 5) & 0x03; }
bool conjunctConsonant(std::uint16_t value) { return ((value >> 7) & 0x03) == 1; }
bool conjunctLinker(std::uint16_t value) { return ((value >> 7) & 0x03) == 2; }

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool isControlish(Break b) { return b == CR || b == LF || b == Control; }

// Whether a cluster boundary lies between `prev` and `next`, given what came before in the cluster.
bool breaksBetween(Break prev, Break next, bool afterPictographicJoiner, bool oddRegionalRun, bool nextPictographic,
                   bool conjunctJoins) {
    // Must come before the control test, which would split the pair.
    if (prev == CR && next == LF) return false;
    if (isControlish(prev) || isControlish(next)) return true;
    // These three rules keep a Hangul syllable together: leading consonants, then vowels, then
    // trailing consonants, with LV and LVT as ready-made syllables.
    if (prev == L && (next == L || next == V || next == LV || next == LVT)) return false;
    if ((prev == LV || prev == V) && (next == V || next == T)) return false;
    if ((prev == LVT || prev == T) && next == T) return false;
    if (next == Extend || next == ZWJ || next == SpacingMark) return false;
    if (prev == Prepend) return false;
    if (conjunctJoins) return false;  // consonant, virama, consonant: one conjunct
    if (prev == ZWJ && nextPictographic && afterPictographicJoiner) return false;
    // Regional indicators pair up into flags: the second joins the first, the third starts a new
    // cluster.
    if (prev == RegionalIndicator && next == RegionalIndicator && oddRegionalRun) return false;
    return true;
}

}  // namespace

bool isInvisibleControl(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // control characters
    if (c == 0x00AD || c == 0x061C || c == 0x180E) return true;
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0) return true;  // Hangul fillers
    if (c == 0x200B || c == 0x200E || c == 0x200F) return true;
    if (c >= 0x2028 && c <= 0x202E) return true;  // separators, embeddings and overrides
    if (c >= 0x2060 && c <= 0x206F) return true;  // joiners, invisible operators, isolates, deprecated
    if (c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB)) return true;
    if (c >= 0xE0000 && c <= 0xE007F) return true;  // tags
    return false;
}

std::string withoutInvisibles(std::string_view text) {
    std::vector<char32_t> kept;
    for (char32_t c : utf8::decode(text)) {
        if (!isInvisibleControl(c)) kept.push_back(c);
    }
    // Neighbours are looked up in `kept`, after the controls are gone, so a control beside a
    // joiner cannot count as its neighbour. Of two joiners in a row each sees the other, which is
    // not visible, and both go.
    const auto joinsHere = [&kept](std::size_t i) {
        const auto visibleWide = [](char32_t c) {
            // The ideographic space and the no-break space lie outside ASCII but show nothing to
            // join.
            return c > 0x7F && c != kZeroWidthJoiner && c != kZeroWidthNonJoiner && c != 0x3000 && c != 0xA0;
        };
        return i > 0 && i + 1 < kept.size() && visibleWide(kept[i - 1]) && visibleWide(kept[i + 1]);
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const char32_t c = kept[i];
        if ((c == kZeroWidthJoiner || c == kZeroWidthNonJoiner) && !joinsHere(i)) continue;
        out += utf8::encode(c);
    }
    return out;
}

std::vector<std::size_t> clusterBoundaries(std::string_view text) {
    std::vector<std::size_t> starts;
    Break prev = Other;
    bool pictographicRun = false;          // ExtPict Extend* so far in this cluster
    bool afterPictographicJoiner = false;  // ExtPict Extend* ZWJ just before
    int regionalRun = 0;                   // regional indicators just before, in a row
    bool conjunctRun = false;              // an Indic consonant followed by marks so far
    bool conjunctLinked = false;           // ... with a linking virama among them
    std::size_t offset = 0;
    for (char32_t c : utf8::decode(text)) {
        const std::uint16_t value = valueOf(c);
        const Break next = breakOf(value);
        const bool nextPictographic = pictographic(value);
        // Uses the state left by the characters before c; the updates below must stay after the
        // boundary decision.
        const bool conjunctJoins = conjunctLinked && conjunctConsonant(value);
        // The first character always starts a cluster, whatever `prev` holds.
        if (starts.empty() ||
            breaksBetween(prev, next, afterPictographicJoiner, regionalRun % 2 == 1, nextPictographic, conjunctJoins)) {
            starts.push_back(offset);
        }
        // A consonant starts a new run, so joining the next one takes another linker in between.
        if (conjunctConsonant(value)) {
            conjunctRun = true;
            conjunctLinked = false;
        } else if (conjunctRun && (next == Extend || next == ZWJ)) {
            // Other marks keep the run going without undoing a linker already seen.
            conjunctLinked = conjunctLinked || conjunctLinker(value);
        } else {
            conjunctRun = conjunctLinked = false;
        }
        // Must be set before pictographicRun, which the joiner itself ends. In emoji, joiner,
        // emoji the run is true at the first, this flag at the joiner, and the second emoji then
        // stays in the cluster.
        afterPictographicJoiner = pictographicRun && next == ZWJ;
        pictographicRun = nextPictographic || (pictographicRun && next == Extend);
        regionalRun = next == RegionalIndicator ? regionalRun + 1 : 0;
        prev = next;
        // Encoding again gives the byte length only for valid UTF-8: one bad byte decodes to
        // U+FFFD, which takes three.
        offset += utf8::encode(c).size();
    }
    starts.push_back(offset);
    return starts;
}

// Takes clusters while the whole start still fits: with a limit of 3 and two clusters of 2 code
// points each, only the first is kept.
std::string cutToClusters(std::string_view text, std::size_t maxCodePoints) {
    const std::vector<std::size_t> bounds = clusterBoundaries(text);
    std::size_t end = 0;
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        if (utf8::length(text.substr(0, bounds[i])) > maxCodePoints) break;
        end = bounds[i];
    }
    return std::string(text.substr(0, end));
}

// The last offset is the text's end, so the one before it is where the last cluster starts. Empty
// text has a single offset and gives "".
std::string withoutLastCluster(std::string_view text) {
    const std::vector<std::size_t> bounds = clusterBoundaries(text);
    return std::string(text.substr(0, bounds.size() > 1 ? bounds[bounds.size() - 2] : 0));
}

// Characters with direction 0 are passed over, and the first other one decides. Text without any
// counts as left to right.
bool runsRightToLeft(std::string_view text) {
    for (char32_t c : utf8::decode(text)) {
        const int d = direction(valueOf(c));
        if (d != 0) return d == 2;
    }
    return false;
}

}  // namespace sprig::text
