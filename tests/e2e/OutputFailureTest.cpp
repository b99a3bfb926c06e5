// A run whose output files cannot be written: a recording, a dump or a screenshot sent to a full disk
// (the system's /dev/full, and a small file system filled up), or into a folder that is not there. The run
// plays to its end, says why in one line with the system's reason, leaves no partial file behind, and exits
// with status 4.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

struct OutputCase {
    const char* name;
    const char* option;  // the option that takes `file`
    const char* file;    // relative to the test's folder; "full/..." is on a small file system filled up
    const char* says;    // the start of the line that names the failure; FILE stands for the file's path
};

const OutputCase kOutputCases[] = {
    {"RecordToDevFull", "--record ", "/dev/full", "INPUT: cannot write FILE (No space left on device); the recording is removed"},
    {"DumpToDevFull", "--dump ", "/dev/full", "bop42: cannot write the dump FILE (No space left on device)"},
    {"DumpIntoMissingFolder", "--dump ", "nowhere/d.json", "bop42: cannot write the dump FILE (No such file or directory)"},
    {"ScreenshotIntoMissingFolder", "--screenshot 30:", "nowhere/s.png",
     "SCREENSHOT: 30 -> FILE failed: No such file or directory"},
    {"RecordToAFullDisk", "--record ", "full/rec.txt", "INPUT: cannot write FILE (No space left on device); the recording is removed"},
    {"DumpToAFullDisk", "--dump ", "full/d.json", "bop42: cannot write the dump FILE (No space left on device)"},
    {"ScreenshotToAFullDisk", "--screenshot 30:", "full/s.png", "SCREENSHOT: 30 -> FILE failed: No space left on device"},
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputFailure : public e2e::ProgramTest, public ::testing::WithParamInterface<OutputCase> {
protected:
    void TearDown() override {
        if (mounted_) ::umount2(path("full").c_str(), MNT_DETACH);
        e2e::ProgramTest::TearDown();
    }
    // A 64 KiB file system at full/, filled to the last byte.
    void mountFullDisk() {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        fs::create_directories(path("full"));
        if (::mount("tmpfs", path("full").c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        }
        mounted_ = true;
        std::ofstream filler(path("full") / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    bool mounted_ = false;
};

TEST_P(OutputFailure, TheRunSaysWhyLeavesNoPartialFileAndExitsFour) {
    const OutputCase& c = GetParam();
    const std::string file = c.file;
    if (file.rfind("/dev/", 0) == 0 && !fs::exists(file)) GTEST_SKIP() << file << " is not on this system";
    if (file.rfind("full/", 0) == 0) mountFullDisk();
    if (IsSkipped()) return;
    std::ofstream(path("taps.txt")) << "10 tap 320 480\n20 tilt 0.5\n40 key back\n";

    const e2e::Outcome o =
        run("--headless --frames 60 --seed 7 --input taps.txt --data-dir data " + std::string(c.option) + file);
    ASSERT_FALSE(o.timedOut);
    ASSERT_EQ(o.signal, 0) << o.err;
    EXPECT_EQ(o.status, 4) << o.err;
    std::string says = c.says;
    says.replace(says.find("FILE"), 4, file);
    EXPECT_TRUE(o.mentions(says + "\n")) << "want: " << says << "\n" << o.err;
    if (file[0] != '/') {
        EXPECT_FALSE(fs::exists(path(file))) << "a partial file was left behind";
    }
    // The game itself went on: its store holds the run's settings.
    EXPECT_TRUE(fs::is_regular_file(path("data") / "bop42.sqlite"));
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputFailure, ::testing::ValuesIn(kOutputCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

}  // namespace
