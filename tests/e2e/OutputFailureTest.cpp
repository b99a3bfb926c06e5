// A run whose output files cannot be written: a recording, a dump, a screenshot or the log sent to a full
// disk (the system's /dev/full, and a small file system filled up), into a folder that is not there or a
// read-only one, onto a directory, or into a pipe that nobody reads. The run never waits on it: it plays
// to its end, says why in one line with the system's reason, leaves no partial file behind, and exits
// with status 4. (A log keeps what it took before it failed.)
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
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
    const char* file;    // relative to the test's folder; "full/..." is on a small file system filled up,
                         // "ro/..." on one mounted read-only; "pipe" is a pipe, "folder" a directory
    const char* says;    // the start of the line that names the failure; FILE stands for the file's path
};

const OutputCase kOutputCases[] = {
    {"RecordToDevFull", "--record ", "/dev/full", "INPUT: cannot write FILE (No space left on device); the recording is removed"},
    {"DumpToDevFull", "--dump ", "/dev/full", "bop42: cannot write the dump FILE (No space left on device)"},
    {"LogToDevFull", "--log ", "/dev/full", "bop42: cannot write the log FILE (No space left on device)"},
    {"DumpIntoMissingFolder", "--dump ", "nowhere/d.json", "bop42: cannot write the dump FILE (No such file or directory)"},
    {"ScreenshotIntoMissingFolder", "--screenshot 30:", "nowhere/s.png",
     "SCREENSHOT: 30 -> FILE failed: No such file or directory"},
    {"RecordIntoMissingFolder", "--record ", "nowhere/r.txt",
     "INPUT: cannot write FILE (No such file or directory); nothing is recorded"},
    {"LogIntoMissingFolder", "--log ", "nowhere/log.txt", "bop42: cannot write the log FILE (No such file or directory)"},
    {"RecordOntoADirectory", "--record ", "folder", "INPUT: cannot write FILE (Is a directory); nothing is recorded"},
    {"RecordToAReadOnlyDisk", "--record ", "ro/rec.txt",
     "INPUT: cannot write FILE (Read-only file system); nothing is recorded"},
    {"RecordToAFullDisk", "--record ", "full/rec.txt", "INPUT: cannot write FILE (No space left on device); the recording is removed"},
    {"DumpToAFullDisk", "--dump ", "full/d.json", "bop42: cannot write the dump FILE (No space left on device)"},
    {"ScreenshotToAFullDisk", "--screenshot 30:", "full/s.png", "SCREENSHOT: 30 -> FILE failed: No space left on device"},
    {"LogToAFullDisk", "--log ", "full/log.txt", "bop42: cannot write the log FILE (No space left on device)"},
    {"RecordIntoAPipeNobodyReads", "--record ", "pipe",
     "INPUT: cannot write FILE (it is a pipe that nobody reads); nothing is recorded"},
    {"DumpIntoAPipeNobodyReads", "--dump ", "pipe", "bop42: cannot write the dump FILE (it is a pipe that nobody reads)"},
    {"ScreenshotIntoAPipeNobodyReads", "--screenshot 30:", "pipe.png",
     "SCREENSHOT: 30 -> FILE failed: it is a pipe that nobody reads"},
    {"LogIntoAPipeNobodyReads", "--log ", "pipe", "bop42: cannot write the log FILE (it is a pipe that nobody reads)"},
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputFailure : public e2e::ProgramTest, public ::testing::WithParamInterface<OutputCase> {
protected:
    void TearDown() override {
        for (const char* at : {"full", "ro"}) {
            if (mounted_.find(at) != std::string::npos) ::umount2(path(at).c_str(), MNT_DETACH);
        }
        e2e::ProgramTest::TearDown();
    }
    // A 64 KiB file system at `at`, read-only or filled to the last byte.
    void mountSmallDisk(const char* at, bool readOnly) {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        fs::create_directories(path(at));
        if (::mount("tmpfs", path(at).c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        }
        mounted_ += std::string(at) + " ";
        if (readOnly) return;
        std::ofstream filler(path(at) / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    std::string mounted_;
};

TEST_P(OutputFailure, TheRunSaysWhyLeavesNoPartialFileAndExitsFour) {
    const OutputCase& c = GetParam();
    const std::string file = c.file;
    if (file.rfind("/dev/", 0) == 0 && !fs::exists(file)) GTEST_SKIP() << file << " is not on this system";
    if (file.rfind("full/", 0) == 0) mountSmallDisk("full", false);
    if (file.rfind("ro/", 0) == 0) mountSmallDisk("ro", true);
    if (IsSkipped()) return;
    const bool placed = file.rfind("pipe", 0) == 0 || file == "folder";  // something is there before the run
    if (file.rfind("pipe", 0) == 0) {
        ASSERT_EQ(::mkfifo(path(file).c_str(), 0644), 0) << std::strerror(errno);
    }
    if (file == "folder") fs::create_directories(path(file));
    std::ofstream(path("taps.txt")) << "10 tap 320 480\n20 tilt 0.5\n40 key back\n";

    const e2e::Outcome o =
        run("--headless --frames 60 --seed 7 --input taps.txt --data-dir data " + std::string(c.option) + file);
    ASSERT_FALSE(o.timedOut) << "the run waited on its output";
    ASSERT_EQ(o.signal, 0) << o.err;
    EXPECT_EQ(o.status, 4) << o.err;
    std::string says = c.says;
    says.replace(says.find("FILE"), 4, file);
    EXPECT_TRUE(o.mentions(says + "\n")) << "want: " << says << "\n" << o.err;
    // A log keeps the lines it took before the disk filled: of a run that goes wrong, they tell the most.
    const bool log = std::string(c.option) == "--log ";
    if (file[0] != '/' && !placed && !log) {
        EXPECT_FALSE(fs::exists(path(file))) << "a partial file was left behind";
    }
    // The game itself went on: its store holds the run's settings.
    EXPECT_TRUE(fs::is_regular_file(path("data") / "bop42.sqlite"));
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputFailure, ::testing::ValuesIn(kOutputCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

}  // namespace
