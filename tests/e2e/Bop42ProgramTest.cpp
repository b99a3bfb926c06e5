// The real program, run headless the way a fresh machine's test run starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ProgramRun.h"
#include "engine/assets/ImageCodec.h"
#include "support/JsonReader.h"

namespace {

using e2e::Outcome;

// Adds nothing to the shared fixture and only groups these cases, which judge the program by its
// exit status, its error output and the files it leaves under path().
class Bop42Program : public e2e::ProgramTest {};

TEST_F(Bop42Program, AHeadlessRunLeavesItsScreenshotAndDump) {
    const Outcome o = run("--headless --frames 120 --screenshot 60:demo.png --dump d.json --data-dir data");
    ASSERT_EQ(o.status, 0) << o.err;

    const std::string png = read(path("demo.png"));
    sprig::Image image;
    std::string error;
    ASSERT_TRUE(sprig::decodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), image, error))
        << error;
    EXPECT_EQ(image.width, 540);  // the default frame: a 9:16 phone
    EXPECT_EQ(image.height, 960);
    // A drawn scene, not an empty surface: many colours (anti-aliased text among them).
    std::set<std::uint32_t> colours;
    // Steps over four bytes a pixel and packs the first three, so 255, 128, 0 becomes 0xFF8000 and
    // alpha is ignored. The i + 3 bound keeps a short last pixel from being read past the end, and
    // the count stops at 64 because 16 are enough to pass.
    for (std::size_t i = 0; i + 3 < image.rgba.size() && colours.size() < 64; i += 4) {
        colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    }
    EXPECT_GE(colours.size(), 16u);

    const bop42test::JsonValue dump = bop42test::JsonReader::parse(read(path("d.json")));
    EXPECT_EQ(dump.at("frames").number, 120);
    EXPECT_FALSE(dump.at("scene").string.empty());
    EXPECT_EQ(dump.at("tree").at("type").string, "Scene");
    EXPECT_EQ(dump.at("store").kind, bop42test::JsonValue::Kind::Object);
}

TEST_F(Bop42Program, ARecordedRunReplaysToTheSameDump) {
    std::ofstream(path("in.txt")) << "# taps, tilt and a steering key\n30 tap 320 500\n50 tilt 0.3\n80 tap 100 100\n"
                                     "90 keydown left\n97 keyup left\n";
    Outcome o = run("--headless --frames 150 --seed 7 --input in.txt --record rec.txt --dump a.json --data-dir a");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string record = read(path("rec.txt"));
    EXPECT_EQ(record.rfind("# seed 7\n", 0), 0u) << record;
    // The leading newline ties the match to the start of a line, and the two key events must
    // follow each other directly.
    EXPECT_NE(record.find("\n90 keydown left\n97 keyup left\n"), std::string::npos) << record;
    // The seed and frame count stay the same, while a separate data directory keeps the first
    // run's store from affecting the replay.
    o = run("--headless --frames 150 --seed 7 --input rec.txt --dump b.json --data-dir b");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(read(path("a.json")), read(path("b.json")));
}

TEST_F(Bop42Program, BadCommandLinesStopWithOneLineAndStatusTwo) {
    std::ofstream(path("bad.txt")) << "# fine\n10 tap 1 2\n11 tap 1\n";
    std::filesystem::create_directories(path("scripts"));
    // No writer ever opens this pipe, so a plain blocking open for reading would hang the run.
    ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0644), 0);
    std::ofstream(path("huge.txt")) << "10 tap 1 2\n";
    // One byte over the limit: 64 << 20 is 67108864, and the file becomes 67108865 bytes long.
    std::filesystem::resize_file(path("huge.txt"), (std::uintmax_t{64} << 20) + 1);  // sparse: no disk used
    const struct {
        std::string args;
        std::string start;
    } cases[] = {
        {"--frames many", "bop42: bad frame count: --frames many"},
        {"--no-such-option", "bop42: unknown option: --no-such-option"},
        {"--headless --assets /no/such/dir", "bop42: asset root not found: /no/such/dir"},
        {"--headless --frames 5 --input bad.txt", "INPUT: bad.txt:3: tap needs X Y"},
        {"--headless --frames 5 --input scripts", "INPUT: scripts: not a regular file"},
        {"--headless --frames 5 --input /dev/zero", "INPUT: /dev/zero: not a regular file"},
        {"--headless --frames 5 --input pipe.txt", "INPUT: pipe.txt: not a regular file"},
        {"--headless --frames 5 --input missing.txt", "INPUT: missing.txt: cannot read ("},
        {"--headless --frames 5 --input huge.txt", "INPUT: huge.txt: too large (more than 64 MiB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err.rfind(c.start, 0), 0u) << o.err;
        // The first newline must also be the last character, which means exactly one line. Empty
        // output would pass here, since both sides wrap to npos, but the prefix check above
        // rejects it.
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
}

}  // namespace
