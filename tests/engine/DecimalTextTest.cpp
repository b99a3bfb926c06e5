// Decimal text built on the C library alone (what the WebAssembly build uses) reads and writes every number
// exactly as the standard library's std::from_chars / std::to_chars do here.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "engine/base/DecimalText.h"

namespace {

// The reference text. Without a format or precision, to_chars gives the shortest text that reads
// back to the same value. It writes no terminating zero, so the string's end comes from r.ptr.
template <typename T>
std::string stdText(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <typename T>
std::string portableText(T v) {
    char buf[64];
    auto r = sprig::portable::writeShortest(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Compares error code, stopping point and value. Both results start at -7, so a reader that writes
// something despite an error is noticed.
template <typename T>
void expectSameRead(std::string_view text) {
    SCOPED_TRACE(std::string("reading \"") + std::string(text) + "\"");
    T expected = T(-7), got = T(-7);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto e = std::from_chars(first, last, expected);
    auto g = sprig::portable::readDecimal(first, last, got);
    EXPECT_EQ(g.ec, e.ec);
    EXPECT_EQ(g.ptr - first, e.ptr - first);
    if (e.ec == std::errc()) {
        // NaN never equals itself, so it needs its own check.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            // Comparing bits tells -0 from 0, which == would not. Widening a float to double is
            // exact, so one comparison serves both types.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(got)),
                      std::bit_cast<std::uint64_t>(static_cast<double>(expected)));
        }
    } else {
        EXPECT_EQ(got, T(-7)) << "the value is left alone on an error";
    }
}

TEST(DecimalText, WritesTheSameShortestTextAsTheStandardLibrary) {
    // The list holds the smallest subnormal, the largest finite double, and 9007199254740993,
    // which is 2^53 + 1 and has no double of its own, so it is stored as the neighbour ending in
    // 992.
    const double values[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.5, 150.0, 1e22, 1e21, 1e-7, 123456789.0,
                             100000.0, 1234567.0, 0.000123, 3.14159265358979, 640.0, 960.0, 2.5e-5, 1e100,
                             5e-324, 1.7976931348623157e308, 9007199254740993.0, 0.016666666666666666,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        EXPECT_EQ(portableText(v), stdText(v)) << "double " << stdText(v);
        const float f = static_cast<float>(v);
        EXPECT_EQ(portableText(f), stdText(f)) << "float " << stdText(f);
    }
    EXPECT_EQ(portableText(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(portableText(std::numeric_limits<float>::denorm_min()), stdText(std::numeric_limits<float>::denorm_min()));
}

TEST(DecimalText, RandomBitPatternsWriteAndReadBackAlike) {
    std::mt19937_64 rng(42);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, unlike random numbers from a range, reach every size of exponent. The low
        // 32 bits give the float. NaNs are skipped, as their payload bits have no place in the
        // text.
        const auto bits = rng();
        const double d = std::bit_cast<double>(bits);
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isnan(d)) {
            const std::string text = stdText(d);
            ASSERT_EQ(portableText(d), text) << "double bits " << bits;
            expectSameRead<double>(text);
        }
        if (!std::isnan(f)) {
            const std::string text = stdText(f);
            ASSERT_EQ(portableText(f), text) << "float bits " << (bits & 0xffffffffu);
            expectSameRead<float>(text);
        }
    }
}

TEST(DecimalText, ReadsTheSameTextsAsTheStandardLibrary) {
    // Many of these stop early instead of failing: "1e+" reads 1 and leaves "e+", "0x10" reads 0
    // and leaves "x10". A leading plus or space is an error, and 3.5e38 overflows a float but not
    // a double.
    const char* texts[] = {"0", "-0", "12", "12.5", "-12.5", ".5", "5.", "1e3", "1E-3", "1e", "1e+", "2.5e+07x",
                           "inf", "-inf", "INF", "infinity", "infin", "nan", "nan(123)", "nan(", "NaN",
                           "", "-", ".", "+1", " 1", "0x10", "1,5", "1e400", "-1e400", "0.0000000000000000000001",
                           "3.4028235e38", "3.5e38", "123456789012345678901234567890", "00012", "1.2.3",
                           "0.1000000000000000055511151231257827021181583404541015625"};
    for (const char* t : texts) {
        expectSameRead<double>(t);
        expectSameRead<float>(t);
    }
}

TEST(DecimalText, ShortOutputBufferIsTooSmallRatherThanCut) {
    // "0.125" needs five characters, one more than fits.
    char buf[4];
    auto r = sprig::portable::writeShortest(buf, buf + sizeof buf, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
