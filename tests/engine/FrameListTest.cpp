/*
 * Checks the reader and writer of sprite atlas lists in property-list XML. A sample with extra
 * keys is read and compared field by field, and lists built in code are written, read back and
 * compared the same way. Small XML builders then produce one fault at a time, and the exact error
 * text is checked. Last come randomly damaged copies of the sample and one absurdly deep document,
 * where the demand is just that the parser returns and gives a reason when it fails.
 */
#include "engine/assets/FrameList.h"

#include <gtest/gtest.h>

#include <random>

using namespace sprig;

namespace {

// What an atlas tool writes, extra keys and all.
const char* const kToolOutput = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
    <dict>
        <key>frames</key>
        <dict>
            <key>heroJumpWithMouth.png</key>
            <dict>
                <key>frame</key>
                <string>{{2,2},{98,120}}</string>
                <key>offset</key>
                <string>{-1.5,3}</string>
                <key>rotated</key>
                <false/>
                <key>sourceColorRect</key>
                <string>{{0,0},{98,120}}</string>
                <key>sourceSize</key>
                <string>{101,126}</string>
            </dict>
            <key>topBg.png</key>
            <dict>
                <key>frame</key>
                <string>{ {102, 2}, {200, 40} }</string>
                <key>offset</key>
                <string>{0,0}</string>
                <key>rotated</key>
                <true/>
                <key>sourceSize</key>
                <string>{200,40}</string>
            </dict>
        </dict>
        <key>metadata</key>
        <dict>
            <key>format</key>
            <integer>2</integer>
            <key>size</key>
            <string>{256,256}</string>
            <key>textureFileName</key>
            <string>GameObject.pvr.ccz</string>
        </dict>
    </dict>
</plist>
)";

// The size check is an ASSERT because the loop indexes both lists by the same counter. In a helper
// it leaves just this function, so the calling test goes on after a mismatch.
void expectSame(const FrameList& a, const FrameList& b) {
    EXPECT_EQ(a.textureFileName, b.textureFileName);
    EXPECT_EQ(a.textureSize, b.textureSize);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        SCOPED_TRACE(a.frames[i].name);
        EXPECT_EQ(a.frames[i].name, b.frames[i].name);
        EXPECT_EQ(a.frames[i].rect, b.frames[i].rect);
        EXPECT_EQ(a.frames[i].rotated, b.frames[i].rotated);
        EXPECT_EQ(a.frames[i].offset, b.frames[i].offset);
        EXPECT_EQ(a.frames[i].sourceSize, b.frames[i].sourceSize);
    }
}

TEST(FrameList, ReadsWhatAtlasToolsWrite) {
    FrameList list;
    std::string error;
    ASSERT_TRUE(parseFrameList(kToolOutput, list, error)) << error;
    FrameList expected;
    expected.textureFileName = "GameObject.pvr.ccz";
    expected.textureSize = Size(256, 256);
    // Frames come back in file order. The second rect is written with blanks inside its braces and
    // must read the same as the tight form; keys without a field here, such as sourceColorRect,
    // are passed over.
    expected.frames = {
        {"heroJumpWithMouth.png", Rect(2, 2, 98, 120), false, Vec2(-1.5f, 3), Size(101, 126)},
        {"topBg.png", Rect(102, 2, 200, 40), true, Vec2(0, 0), Size(200, 40)},
    };
    expectSame(list, expected);
}

TEST(FrameList, WrittenListReadsBackTheSame) {
    FrameList list;
    list.textureFileName = "JumpGame/GameUI.pvr.ccz";
    list.textureSize = Size(1024, 512);
    // The names need XML escaping or hold non-ASCII text, and 0.1 has no exact binary form, so the
    // writer must print enough digits for it to compare equal. The third rect ends exactly on the
    // texture's corner: 1000+24=1024 and 470+42=512, which is still inside.
    list.frames = {
        {"a&b <\"c\">'.png", Rect(0, 0, 1024, 1), false, Vec2(0.1f, -0.25f), Size(1030, 3)},
        {"score-zh.png", Rect(10, 20, 30, 40), true, Vec2::ZERO, Size(30, 40)},
        {"中文.png", Rect(1000, 470, 24, 42), false, Vec2(-3, 7), Size(24, 42)},
    };
    std::string xml = writeFrameList(list);
    FrameList back;
    std::string error;
    ASSERT_TRUE(parseFrameList(xml, back, error)) << error << "\n" << xml;
    expectSame(back, list);
    // Writing the parsed list again must give the same text, so nothing is lost or reordered on
    // the way.
    EXPECT_EQ(writeFrameList(back), xml);

    FrameList empty;
    empty.textureSize = Size(1, 1);
    // The target still holds three frames from the parse above, so this also shows that a
    // successful parse replaces old contents. The size is 1x1 because a zero side is refused as a
    // bad size.
    ASSERT_TRUE(parseFrameList(writeFrameList(empty), back, error)) << error;
    EXPECT_TRUE(back.frames.empty());
}

// Wraps one frame's value in an otherwise complete list, under the name f.png and with a 256x256
// texture by default, so a reported fault comes from the part passed in.
std::string withFrame(const std::string& frameDict, const std::string& size = "{256,256}") {
    return "<plist><dict><key>frames</key><dict><key>f.png</key>" + frameDict +
           "</dict><key>metadata</key><dict><key>size</key><string>" + size +
           "</string><key>textureFileName</key><string>t.pvr.ccz</string></dict></dict></plist>";
}

// Leaves out offset and sourceSize; the "good" case below passes without them, so both keys are
// optional.
std::string rectFrame(const std::string& rect, const std::string& rotated = "<false/>") {
    return "<dict><key>frame</key><string>" + rect + "</string><key>rotated</key>" + rotated + "</dict>";
}

TEST(FrameList, FaultsAreNamed) {
    struct Case { const char* what; std::string xml; std::string error; };
    // An empty error marks input that must parse. The edge cases turn on the 256x256 texture:
    // 0+256 just fits, while 200+57=257 is one too far. A rotated rect swaps its sides on the
    // texture, so {{0,200},{100,10}} takes 100 downwards and ends at 300; unrotated it would end
    // at 210 and fit.
    const Case cases[] = {
        {"empty", "", "not valid XML at line 1"},
        {"dict on line 4 never closed", "<plist>\n<dict>\n<key>frames</key>\n<dict>\n</plist>", "not valid XML at line 4"},
        {"bad attribute on line 3", "<plist>\n<dict>\n<key a=>frames</key>\n</dict></plist>", "not valid XML at line 3"},
        {"not a plist", "<html><dict/></html>", "not a property list"},
        {"no dict", "<plist><array/></plist>", "not a property list"},
        {"key without value", "<plist><dict><key>frames</key></dict></plist>", "not a property list"},
        {"no frames",
         "<plist><dict><key>metadata</key><dict><key>size</key><string>{4,4}</string></dict></dict></plist>",
         "no frames dictionary"},
        {"frames not a dict",
         "<plist><dict><key>frames</key><array/><key>metadata</key><dict><key>size</key><string>{4,4}</string>"
         "</dict></dict></plist>",
         "no frames dictionary"},
        {"no metadata", "<plist><dict><key>frames</key><dict/></dict></plist>", "no metadata dictionary"},
        {"bad size", withFrame(rectFrame("{{0,0},{1,1}}"), "{0,256}"), "metadata: bad size"},
        {"size text", withFrame(rectFrame("{{0,0},{1,1}}"), "256x256"), "metadata: bad size"},
        {"good", withFrame(rectFrame("{{0,0},{256,256}}")), ""},
        {"no rect", withFrame("<dict><key>rotated</key><false/></dict>"), "frame f.png: bad rect"},
        {"short rect", withFrame(rectFrame("{{0,0},{10}}")), "frame f.png: bad rect"},
        {"words", withFrame(rectFrame("{{a,b},{c,d}}")), "frame f.png: bad rect"},
        {"negative", withFrame(rectFrame("{{-1,0},{10,10}}")), "frame f.png: bad rect"},
        {"trailing", withFrame(rectFrame("{{0,0},{10,10}} x")), "frame f.png: bad rect"},
        {"nan", withFrame(rectFrame("{{0,0},{nan,10}}")), "frame f.png: bad rect"},
        {"rect as integer", withFrame("<dict><key>frame</key><integer>4</integer></dict>"), "frame f.png: bad rect"},
        {"past the right edge", withFrame(rectFrame("{{200,0},{57,10}}")), "frame f.png: rect lies outside the texture"},
        {"rotated past the bottom", withFrame(rectFrame("{{0,200},{100,10}}", "<true/>")),
         "frame f.png: rect lies outside the texture"},
        {"bad rotated", withFrame(rectFrame("{{0,0},{1,1}}", "<string>yes</string>")), "frame f.png: bad rotated flag"},
        {"frame not a dict", withFrame("<string>{{0,0},{1,1}}</string>"), "frame f.png: not a dictionary"},
        {"bad offset", withFrame("<dict><key>frame</key><string>{{0,0},{1,1}}</string><key>offset</key>"
                                 "<string>{1}</string></dict>"),
         "frame f.png: bad offset"},
        {"listed twice",
         "<plist><dict><key>frames</key><dict><key>f.png</key>" + rectFrame("{{0,0},{1,1}}") + "<key>f.png</key>" +
             rectFrame("{{0,0},{1,1}}") +
             "</dict><key>metadata</key><dict><key>size</key><string>{4,4}</string></dict></dict></plist>",
         "frame f.png: listed twice"},
    };
    for (const Case& c : cases) {
        FrameList list;
        std::string error;
        bool ok = parseFrameList(c.xml, list, error);
        EXPECT_EQ(ok, c.error.empty()) << c.what;
        if (!ok) {
            EXPECT_EQ(error, c.error) << c.what;
            // A failed parse must not hand back the frames it had read before the fault.
            EXPECT_TRUE(list.frames.empty()) << c.what;
        }
    }
}

TEST(FrameList, SurvivesMangledInput) {
    const std::string good = kToolOutput;
    // The fixed seed lets a failing round be repeated with the same build.
    std::mt19937 rng(11);
    // The characters are mostly ones with meaning in the XML or in the brace notation, so the
    // damage often gets past the first checks; the last two bytes are a control character and one
    // that is invalid in UTF-8.
    const char alphabet[] = "<>/{},-.0123456789 \"&;!?dictkeystringtrue\n\x01\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string xml = good;
        switch (round % 3) {
            // The new length runs from 0 to one less than the full size, so the text is cut short
            // every time.
            case 0: xml.resize(rng() % xml.size()); break;
            case 1:
                // Overwrites one to six bytes. The subtraction keeps the array's closing NUL out
                // of the draw.
                for (int n = 1 + rng() % 6; n > 0; --n) xml[rng() % xml.size()] = alphabet[rng() % (sizeof alphabet - 1)];
                break;
            default:
                // The position is below the size, so erase cannot throw, and a count that runs
                // past the end is clipped.
                xml.erase(rng() % xml.size(), 1 + rng() % 40);
                break;
        }
        FrameList list;
        std::string error;
        // Either result is allowed, since some damage leaves a valid list; a failure just has to
        // say why.
        if (!parseFrameList(xml, list, error)) {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string deep = "<plist>";
    // Twenty thousand open levels would exhaust the stack of a parser that recurses without a
    // limit. Nothing is ever closed, so failure is the one right answer.
    for (int i = 0; i < 20000; ++i) deep += "<dict><key>frames</key>";
    FrameList list;
    std::string error;
    EXPECT_FALSE(parseFrameList(deep, list, error));
}

}  // namespace
