// The desktop backend in headless mode: what CI and the screenshot runs rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlText.h"
#include "support/RectQuad.h"
#include "support/ScratchDir.h"

namespace sprig {
namespace {

using bop42test::quad;

// Plain ints, so that differences can go below zero and a failed check prints numbers rather than
// characters.
struct Rgba {
    int r, g, b, a;
};

class SdlHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        // With neither an X11 nor a Wayland display named, a backend that needed a screen would
        // fail here instead of quietly working on a developer's desktop. The variables stay unset
        // for the rest of the process.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        SdlPlatformOptions options;
        options.headless = true;
        options.frameWidth = 100;
        options.frameHeight = 200;
        std::string error;
        platform = createSdlPlatform(options, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // platform without checking it again.
        ASSERT_NE(platform, nullptr) << error;
    }

    static Rgba at(const Image& image, int x, int y) {
        const std::uint8_t* p = image.pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    // Starts at the fourth byte and steps by four, so it reads only alpha. Faint edge pixels count
    // as much as solid ones.
    static int inkPixels(const Image& image) {
        int n = 0;
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 0;
        return n;
    }

    // First and last columns holding any ink, or {-1, -1}.
    static std::pair<int, int> inkColumns(const Image& image) {
        int first = -1, last = -1;
        // Goes through the columns from left to right and leaves each at its first inked pixel.
        // The first such column is kept, while the last keeps moving until the scan ends.
        for (int x = 0; x < image.width; ++x) {
            for (int y = 0; y < image.height; ++y) {
                if (image.pixel(x, y)[3] > 0) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    // Draws a string in 20 unit Arial, by default at 2 pixels per unit, so about 40 pixels high. A
    // box size of 0 means no limit in that direction, and the alignment is 0 for left, 1 for
    // centre and 2 for right. The check inside is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    Image text(const std::string& s, float boxW = 0, float boxH = 0, int hAlign = 0, float scale = 2) {
        TextRequest request;
        request.text = s;
        request.fontName = "Arial";
        request.fontSize = 20;
        request.boxWidth = boxW;
        request.boxHeight = boxH;
        request.hAlign = hAlign;
        request.scale = scale;
        Image out;
        EXPECT_TRUE(platform->rasterizeText(request, out)) << s;
        return out;
    }

    std::unique_ptr<Platform> platform;
};

TEST_F(SdlHeadless, OpensWithoutDisplayAndStaysQuiet) {
    EXPECT_TRUE(platform->isHeadless());
    EXPECT_EQ(platform->frameWidth(), 100);
    EXPECT_EQ(platform->frameHeight(), 200);
    std::vector<InputEvent> events;
    platform->pollEvents(events);
    EXPECT_TRUE(events.empty());
    Image image;
    EXPECT_FALSE(platform->readPixels(image)) << "nothing has been drawn yet";
}

TEST_F(SdlHeadless, QuadsLandWhereDrawnWithDesignYUp) {
    // Design area 50x100 on a 100x200 frame: two pixels per unit.
    Image green;
    green.width = green.height = 2;
    green.rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    const TextureId texture = platform->createTexture(green);
    ASSERT_NE(texture, 0u);

    RenderList list;
    list.reset(50, 100);
    list.clearR = 0, list.clearG = 0, list.clearB = 255;
    // Design y runs up and image rows run down, so y 0 to 50 becomes rows 100 to 199, and x 0 to
    // 25 becomes columns 0 to 49. The probe at (45, 105) lies just inside this quarter's upper
    // right corner.
    RenderQuad red = quad(0, 0, 25, 50);  // bottom-left quarter
    red.r = 255, red.g = 0, red.b = 0;
    list.quads.push_back(red);
    list.quads.push_back(quad(25, 50, 50, 100, texture));  // top-right quarter
    // White at alpha 128 over the blue clear colour: red and green become 255 * 128 / 255 = 128
    // and blue stays 255. The checks allow a difference of 2 for rounding in the blend.
    RenderQuad veil = quad(0, 50, 25, 100);  // top-left quarter, half-transparent white
    veil.a = 128;
    list.quads.push_back(veil);
    platform->render(list);

    Image frame;
    ASSERT_TRUE(platform->readPixels(frame));
    ASSERT_EQ(frame.width, 100);
    ASSERT_EQ(frame.height, 200);
    struct Probe {
        int x, y;  // image pixels, rows from the top
        Rgba expected;
        const char* what;
    } probes[] = {
        {10, 190, {255, 0, 0, 255}, "red at the bottom left"},
        {45, 105, {255, 0, 0, 255}, "red up to the middle"},
        {90, 190, {0, 0, 255, 255}, "clear colour at the bottom right"},
        {90, 10, {0, 255, 0, 255}, "texture at the top right"},
        {10, 10, {128, 128, 255, 255}, "white at half alpha over the clear colour"},
    };
    for (const Probe& p : probes) {
        const Rgba got = at(frame, p.x, p.y);
        EXPECT_NEAR(got.r, p.expected.r, 2) << p.what;
        EXPECT_NEAR(got.g, p.expected.g, 2) << p.what;
        EXPECT_NEAR(got.b, p.expected.b, 2) << p.what;
        // Alpha is compared exactly: the frame stays opaque even under the half-transparent quad.
        EXPECT_EQ(got.a, p.expected.a) << p.what;
    }

    // Once the texture is gone its quads are skipped, the rest still draws.
    platform->destroyTexture(texture);
    // The same list is drawn again, still naming the destroyed texture, so the renderer has to
    // cope with an id it no longer knows.
    platform->render(list);
    ASSERT_TRUE(platform->readPixels(frame));
    // Blue here is the clear colour; the green quad that covered this spot before had no blue in
    // it.
    EXPECT_EQ(at(frame, 90, 10).b, 255);
    EXPECT_EQ(at(frame, 10, 190).r, 255);
}

TEST_F(SdlHeadless, TextRasterisesWhiteAtTheRequestedScale) {
    const Image hello = text("Hello");
    ASSERT_FALSE(hello.empty());
    EXPECT_GT(hello.width, hello.height);
    EXPECT_GE(hello.height, 36);  // 20 units at 2 pixels per unit, plus line spacing
    EXPECT_LE(hello.height, 60);
    EXPECT_GT(inkPixels(hello), 100);
    // Transparent pixels are checked as well: the shape of the text lives in alpha alone, so the
    // colour can be multiplied by a tint without dark edges showing.
    for (std::size_t i = 0; i < hello.rgba.size(); i += 4) {
        ASSERT_EQ(hello.rgba[i], 255);
        ASSERT_EQ(hello.rgba[i + 1], 255);
        ASSERT_EQ(hello.rgba[i + 2], 255);
    }

    // Chinese needs the CJK font; the Latin one would draw the same empty box for every character.
    const Image chinese = text("蹦蹦42");
    ASSERT_FALSE(chinese.empty());
    EXPECT_GT(chinese.width, chinese.height);
    // The longer string contains the 42 itself, so more than twice its ink means that the two
    // Chinese characters add more than the digits do. Thin placeholder boxes would hardly reach
    // that.
    EXPECT_GT(inkPixels(chinese), inkPixels(text("42")) * 2);
    EXPECT_NE(text("蹦").rgba, text("跳").rgba);

    EXPECT_GT(text("Hello\nHello").height, hello.height * 3 / 2);
    // Drawn at the frame's scale, not stretched from a smaller picture.
    EXPECT_NEAR(text("Hello", 0, 0, 0, 1).width * 2, hello.width, 3);
}

// Names are typed by players, so they come in any script. Each one draws every character from some
// installed font (none is a box), with ink, in one line the height of the others; emoji in colour.
TEST(SdlTextNames, EveryScriptDrawsWithoutMissingGlyphs) {
    struct Name {
        const char* text;
        bool emoji;
    } names[] = {
        {"Zoë", false}, {"李雷", false}, {"مرحبا", false}, {"שלום", false}, {"नमस्ते", false},
        {"สวัสดี", false}, {"😀👍", true}, {"Ann李😀", true}, {"WWWWWWWW", false}, {"张三李四王五赵六", false},
    };
    // The text backend is used without a platform around it, so that the test can ask it for
    // lastMissingGlyphs() after each picture.
    SdlText backend;
    ASSERT_TRUE(backend.ok());
    const Color3B ink(60, 60, 60);  // the sign dialog's dark grey
    for (const Name& name : names) {
        // A whole and a fractional scale: 35 units come to 35 pixels at the first and 78.75 at the
        // second. The height limits below are therefore 35 to 70 and 78.75 to 157.5, which leaves
        // room for tall scripts in one line.
        for (float scale : {1.0f, 2.25f}) {
            TextRequest request;
            request.text = name.text;
            request.fontName = "Arial";
            request.fontSize = 35;
            request.scale = scale;
            request.color = ink;
            Image image;
            ASSERT_TRUE(backend.rasterize(request, image)) << name.text;
            EXPECT_EQ(backend.lastMissingGlyphs(), 0) << name.text;
            EXPECT_GT(image.width, 0) << name.text;
            EXPECT_GE(image.height, 35 * scale) << name.text;
            EXPECT_LE(image.height, 35 * scale * 2) << name.text;
            int solid = 0, coloured = 0, offInk = 0;
            for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
                const std::uint8_t* p = &image.rgba[i];
                // Only pixels at least half opaque are judged, so that soft glyph edges do not
                // disturb the colour counts.
                if (p[3] < 128) continue;
                ++solid;
                // The gap between the strongest and the weakest channel tells colour from grey:
                // the ink (60, 60, 60) gives 0, and a yellow of (255, 200, 0) would give 255. Text
                // in the label's grey therefore cannot pass for emoji.
                const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                coloured += spread > 80;
                offInk += std::abs(p[0] - ink.r) > 3 || std::abs(p[1] - ink.g) > 3 || std::abs(p[2] - ink.b) > 3;
            }
            // Inked area grows with the square of the scale, and so does the limit: 20 pixels at
            // scale 1, and 101.25 at 2.25.
            EXPECT_GT(solid, 20 * scale * scale) << name.text << " has ink";
            // Names with emoji are not checked for stray colours, since the emoji rightly differ
            // from the ink. It is enough that colour is there, even when letters stand beside it.
            if (name.emoji) {
                EXPECT_GT(coloured, 20 * scale * scale) << name.text << " keeps its colours";
            } else {
                EXPECT_EQ(offInk, 0) << name.text << " is drawn in the label's colour";
            }
        }
    }

    // The count is real: a character no font has is reported, and so is the box drawn for it.
    std::vector<std::string> lines;
    // Set only after the loop, so that the single line expected below can come from nothing but
    // the unknown character.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    TextRequest unknown;
    // The A can be drawn, so the count must be 1 and not 2. Drawing still succeeds: a missing
    // glyph is reported but does not fail the call.
    unknown.text = "A\xF3\xB0\x80\x80";  // U+F0000, private use: no font draws it
    unknown.fontName = "Arial";
    unknown.fontSize = 20;
    Image image;
    EXPECT_TRUE(backend.rasterize(unknown, image));
    // The sink holds a reference to the local list, so it is taken away before the first ASSERT
    // that could leave the test.
    resetLogSink();
    EXPECT_EQ(backend.lastMissingGlyphs(), 1);
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the line and leaves the rest of its wording open.
    EXPECT_EQ(lines[0].rfind("TEXTURE: no installed font draws 1 of the characters in \"A", 0), 0u) << lines[0];
}

TEST_F(SdlHeadless, TextSitsInItsBoxByAlignment) {
    // The box is 100x30 units at scale 2.
    const Image left = text("Hi", 100, 30, 0);
    const Image centre = text("Hi", 100, 30, 1);
    const Image right = text("Hi", 100, 30, 2);
    for (const Image* image : {&left, &centre, &right}) {
        EXPECT_EQ(image->width, 200);
        EXPECT_EQ(image->height, 60);
    }
    const auto [l0, l1] = inkColumns(left);
    const auto [c0, c1] = inkColumns(centre);
    const auto [r0, r1] = inkColumns(right);
    EXPECT_LT(l0, 6);
    // The empty columns on both sides are compared: c0 on the left and 199 - c1 on the right, 199
    // being the last column of a 200 pixel picture.
    EXPECT_NEAR(c0, 200 - 1 - c1, 4);
    // The ink must end within the last six columns, 194 to 199, mirroring the limit of 6 used for
    // the left edge.
    EXPECT_GT(r1, 193);
    // The ink is equally wide in both pictures: alignment moves the text but does not change its
    // size.
    EXPECT_EQ(c1 - c0, l1 - l0);

    // A right-to-left name keeps the alignment the label asks for: left is left in every script.
    EXPECT_LT(inkColumns(text("שלום", 100, 30, 0)).first, 6);
    EXPECT_GT(inkColumns(text("مرحبا", 100, 30, 2)).second, 193);

    // A box narrower than the text wraps it onto more lines.
    const Image wrapped = text("one two three four", 40, 0);
    // The picture takes the box's width, 40 units at 2 pixels each, while the height was left open
    // and grows with the number of lines.
    EXPECT_EQ(wrapped.width, 80);
    EXPECT_GT(wrapped.height, text("one").height * 2);
}

TEST(SdlFontName, TrailingStyleWordsBecomeStyles) {
    // Style words are taken off the end in either case, and several may follow each other. A last
    // word that is no style stays in the family, as in Marker Felt, and a name that is nothing but
    // a style word is kept whole, so that the family is not left empty.
    struct Row {
        const char* name;
        const char* family;
        bool bold, italic;
    } rows[] = {
        {"Arial", "Arial", false, false},
        {"Helvetica Neue Bold", "Helvetica Neue", true, false},
        {"Helvetica Neue bold italic", "Helvetica Neue", true, true},
        {"Marker Felt", "Marker Felt", false, false},
        {"Bold", "Bold", false, false},
    };
    for (const Row& row : rows) {
        const FontQuery q = parseFontName(row.name);
        EXPECT_EQ(q.family, row.family) << row.name;
        EXPECT_EQ(q.bold, row.bold) << row.name;
        EXPECT_EQ(q.italic, row.italic) << row.name;
    }
}

TEST_F(SdlHeadless, SilentAudioHandsOutIdsAndKeepsMusicState) {
    const bop42test::ScratchDir scratch("bop42-sdl-audio-");
    const std::string wav = (scratch / "effect.wav").string();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is played. Four bytes are no playable sound, yet the silent backend must still hand out ids
    // for it.
    std::ofstream(wav) << "RIFF";
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });

    AudioBackend& audio = platform->audio();
    const unsigned first = audio.playEffect(wav, false, 1, 0, 1);
    // Each new sound gets a higher id than the one before, so stopping the second cannot be
    // mistaken for stopping the first.
    const unsigned second = audio.playEffect(wav, true, 1, 0, 1);
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first);
    audio.stopEffect(second);
    audio.stopEffect(12345);  // unknown ids are harmless
    EXPECT_EQ(audio.playEffect("", false, 1, 0, 1), 0u);
    const std::string missing = "/nonexistent/bop42/missing.wav";
    EXPECT_EQ(audio.playEffect(missing, false, 1, 0, 1), 0u);
    // The same missing file is tried twice on purpose: both calls return 0, but the count at the
    // end allows only one line in the log for it.
    EXPECT_EQ(audio.playEffect(missing, false, 1, 0, 1), 0u);

    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic(wav, true);
    EXPECT_TRUE(audio.isMusicPlaying());
    // Paused music counts as not playing, but unlike stopped music it is remembered: resuming
    // brings it back here, and does not after the stop further down.
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "resume does not restart stopped music";

    // The sink refers to the local list of lines, so it is removed before the test ends and the
    // list goes away.
    resetLogSink();
    int reports = 0;
    for (const std::string& line : lines) reports += line.rfind("AUDIO: cannot load " + missing + ":", 0) == 0;
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace sprig

namespace sprig {
namespace {

// Stands outside the fixture, whose SetUp would insist on a platform that opens. One zero side is
// enough for a refusal, which shows as a null platform plus a message giving the size as width x
// height.
TEST(SdlPlatformStart, AFrameNoBackendOpensIsRefusedWithItsSize) {
    SdlPlatformOptions options;
    options.headless = true;
    options.frameWidth = 0;
    options.frameHeight = 960;
    std::string error;
    EXPECT_EQ(createSdlPlatform(options, error), nullptr);
    EXPECT_EQ(error, "bad frame size 0x960");
}

}  // namespace
}  // namespace sprig
