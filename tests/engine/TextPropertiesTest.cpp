// The engine's text rules: the characters a typed line drops, where a reader's characters begin (checked
// against ICU's own break iterator where the tests are built with it, so the engine's table cannot drift
// from Unicode's rules), the cut that keeps them whole, and which way a line runs.
#include "engine/base/TextProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"

#ifdef BOP42_HAVE_ICU
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#endif

namespace {

using sprig::text::clusterBoundaries;
using sprig::text::cutToClusters;

// Texts whose clusters are easy to get wrong, each as its clusters.
const std::vector<std::vector<std::string>> kClustered = {
    {},
    {"a", "b", "c"},
    {"e\u0301", "a\u0308\u0323"},                                   // accents
    {"\U0001F1EB\U0001F1F7", "\U0001F1EF\U0001F1F5", "\U0001F1E9"},  // two flags and a lone half
    {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "x"},            // a family joined by ZWJ
    {"\U0001F44D\U0001F3FD", "\u2764\uFE0F"},                       // a skin tone, a variation selector
    {"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"},  // England's flag (tags)
    {"\u1100\u1161\u11A8", "\uAC00", "\uD4DB"},                      // Hangul jamo and syllables
    {"\u0915\u094D\u0937\u093F", "\u0915"},                           // a Devanagari conjunct
    {"\r\n", "\n", "a"},
    {"\u0645", "\u064A\u200C", "\u062E"},                              // a Persian word with its ZWNJ
};

std::string joined(const std::vector<std::string>& clusters) {
    std::string all;
    for (const std::string& c : clusters) all += c;
    return all;
}

TEST(TextProperties, ClustersAreWhatAReaderSees) {
    for (const auto& clusters : kClustered) {
        const std::string text = joined(clusters);
        SCOPED_TRACE(text);
        std::vector<std::size_t> expected{0};
        for (const std::string& c : clusters) expected.push_back(expected.back() + c.size());
        if (clusters.empty()) expected = {0};
        EXPECT_EQ(clusterBoundaries(text), expected);
    }
}

TEST(TextProperties, TheCutDropsAClusterThatDoesNotFitWhole) {
    const struct {
        std::string text;
        std::size_t max;
        std::string kept;
    } cases[] = {
        {"abcdefgh", 8, "abcdefgh"},
        {"abcdefghi", 8, "abcdefgh"},
        {"abcdefg\U0001F1EB\U0001F1F7", 8, "abcdefg"},
        {"abcdef\U0001F468\u200D\U0001F469\u200D\U0001F467", 8, "abcdef"},
        {"abc\U0001F468\u200D\U0001F469\u200D\U0001F467", 8, "abc\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"abcdefge\u0301", 8, "abcdefg"},
        {"\u4E2D\u6587", 1, "\u4E2D"},
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cutToClusters(c.text, c.max), c.kept);
        EXPECT_LE(sprig::utf8::length(cutToClusters(c.text, c.max)), c.max);
    }
    EXPECT_EQ(sprig::text::withoutLastCluster("ab\U0001F1EB\U0001F1F7"), "ab");
    EXPECT_EQ(sprig::text::withoutLastCluster(""), "");
}

TEST(TextProperties, ALineDropsInvisibleControlsAndJoinersThatJoinNothing) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"A\u2028B\u2029C", "ABC"},
        {"A\u200BB\u2060C\uFEFFD\u00ADE", "ABCDE"},
        {"\u061C\u200E\u200F\u202A\u202E\u2066\u2069x", "x"},
        {"x\U000E0041\U000E007F", "x"},
        {"\u3164\u115F\u1160\uFFA0", ""},
        {"a\u200Db", "ab"},
        {"\u200D\U0001F469", "\U0001F469"},
        {"\U0001F468\u200D\U0001F469", "\U0001F468\u200D\U0001F469"},
        {"\U0001F468\u200D\u200D\U0001F469", "\U0001F468\U0001F469"},
        {"\u0645\u200C\u062E", "\u0645\u200C\u062E"},
        {"ok\xFF", "ok\uFFFD"},
        {"\t\n\r\x7F\xC2\x85", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sprig::text::withoutInvisibles(c.text), c.kept);
        EXPECT_EQ(sprig::text::withoutInvisibles(c.kept), c.kept) << "cleaning twice changes it";
    }
}

TEST(TextProperties, ALineRunsTheWayItsFirstStrongCharacterDoes) {
    EXPECT_FALSE(sprig::text::runsRightToLeft("Ali"));
    EXPECT_FALSE(sprig::text::runsRightToLeft(""));
    EXPECT_FALSE(sprig::text::runsRightToLeft("42"));
    EXPECT_TRUE(sprig::text::runsRightToLeft("\u05E9\u05DC\u05D5\u05DD"));
    EXPECT_TRUE(sprig::text::runsRightToLeft("42 \u0639\u0644\u064A"));
    EXPECT_FALSE(sprig::text::runsRightToLeft("Bo \u0639\u0644\u064A"));
}

#ifdef BOP42_HAVE_ICU
// ICU's character break iterator and the engine agree on every text above and on every pair of code
// points taken from a sample of each class.
std::vector<std::size_t> icuBoundaries(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    EXPECT_TRUE(U_SUCCESS(status));
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    it->setText(u);
    std::vector<std::size_t> out;
    for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) {
        std::string prefix;
        u.tempSubString(0, b).toUTF8String(prefix);
        out.push_back(prefix.size());
    }
    return out;
}

TEST(TextProperties, ClustersAgreeWithIcu) {
    for (const auto& clusters : kClustered) {
        const std::string text = joined(clusters);
        if (text.empty()) continue;
        EXPECT_EQ(clusterBoundaries(text), icuBoundaries(text)) << text;
    }
    // One code point of every kind the rules tell apart, in every pair and every triple.
    const char32_t sample[] = {U'a', U'\r', U'\n', 0x0001, 0x0301, 0x200D, 0x1F1EB, 0x1F1F7, 0x0600, 0x0903,
                               0x1100, 0x1161, 0x11A8, 0xAC00, 0xAC01, 0x1F600, 0x1F3FD, 0x2764, 0xFE0F, 0x0915, 0x094D};
    for (char32_t a : sample) {
        for (char32_t b : sample) {
            for (char32_t c : sample) {
                const std::string text = sprig::utf8::encode(a) + sprig::utf8::encode(b) + sprig::utf8::encode(c);
                ASSERT_EQ(clusterBoundaries(text), icuBoundaries(text)) << std::hex << static_cast<unsigned>(a) << " " << static_cast<unsigned>(b) << " "
                                                                  << static_cast<unsigned>(c);
            }
        }
    }
}

TEST(TextProperties, DirectionsAgreeWithIcu) {
    for (UChar32 c = 0; c <= 0x10FFFF; c += 7) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const UCharDirection d = u_charDirection(c);
        const std::string text = sprig::utf8::encode(static_cast<char32_t>(c));
        const bool strongRight = d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
        if (d != U_LEFT_TO_RIGHT && !strongRight) continue;
        ASSERT_EQ(sprig::text::runsRightToLeft(text), strongRight) << std::hex << c;
    }
}
#endif

}  // namespace
