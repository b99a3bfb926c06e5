// The bridge's own conversions: the signatures it can call, and UTF-8 <-> UTF-16 for Java strings.
#include <gtest/gtest.h>

#include "engine/bridge/JavaSignature.h"
#include "engine/bridge/Utf16.h"

namespace {

using sprig::JavaSignature;
using sprig::JavaType;

TEST(JavaSignature, ParsesTheTypesTheBridgeConvertsAndRejectsTheRest) {
    // Rejected rows leave arguments empty and result Void as fillers; the loop skips both
    // comparisons for them.
    struct Case {
        const char* signature;
        bool ok;
        std::vector<JavaType> arguments;
        JavaType result;
    };
    const Case cases[] = {
        {"()Ljava/lang/String;", true, {}, JavaType::String},
        {"(Ljava/lang/String;)V", true, {JavaType::String}, JavaType::Void},
        {"([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", true,
         {JavaType::StringArray, JavaType::String, JavaType::String}, JavaType::Void},
        {"(I)V", true, {JavaType::Int}, JavaType::Void},
        {"(II)I", true, {JavaType::Int, JavaType::Int}, JavaType::Int},
        {"(J)V", false, {}, JavaType::Void},
        {"(Ljava/lang/Object;)V", false, {}, JavaType::Void},
        {"([I)V", false, {}, JavaType::Void},
        {"()[Ljava/lang/String;", false, {}, JavaType::Void},
        {"(V)V", false, {}, JavaType::Void},
        {"(I", false, {}, JavaType::Void},
        {"()VV", false, {}, JavaType::Void},
        {"I)V", false, {}, JavaType::Void},
        {"", false, {}, JavaType::Void},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        auto parsed = JavaSignature::parse(c.signature);
        // A mismatch here ends the whole test, so the rows after it do not run.
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (!parsed) continue;
        EXPECT_EQ(parsed->arguments, c.arguments);
        EXPECT_EQ(parsed->result, c.result);
    }
}

TEST(Utf16, RoundTripsChineseAndCharactersBeyondTheBasicPlane) {
    // Both sides are string objects with a length, not char pointers, because one row holds a NUL
    // in the middle: "x\0y" built with length 3 keeps all three units, where a pointer would stop
    // after x.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"FeedBack", u"FeedBack"},
        {"蹦蹦42", u"\u8e66\u8e6642"},
        {"😀", u"\xd83d\xde00"},
        {std::string("x\0y", 3), std::u16string(u"x\0y", 3)},
        {"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(sprig::utf16::fromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(sprig::utf16::toUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf16, BrokenInputBecomesReplacementCharacters) {
    // The literal is split because \x would otherwise take the b as another hex digit.
    EXPECT_EQ(sprig::utf16::fromUtf8("a\xff" "b"), u"a\ufffdb");
    // E8 B9 are the first two bytes of a three-byte character such as 蹦 (E8 B9 A6). Each byte of
    // the cut sequence becomes its own U+FFFD, so two are expected.
    EXPECT_EQ(sprig::utf16::fromUtf8("\xe8\xb9"), u"\ufffd\ufffd");
    // A high surrogate with nothing after it, then a low one with nothing before it; each becomes
    // EF BF BD, the UTF-8 form of U+FFFD, and the z that follows is kept.
    EXPECT_EQ(sprig::utf16::toUtf8(u"a\xd83d"), "a\xef\xbf\xbd");
    EXPECT_EQ(sprig::utf16::toUtf8(u"\xde00z"), "\xef\xbf\xbdz");
}

}  // namespace
