#pragma once
// Runs the real bop42 program in a directory of the test's own, under a time limit, and reads what it
// left: the exit status (or the signal that ended it), its stderr and its files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DumpLook.h"
#include "support/JsonReader.h"

namespace e2e {

#ifdef BOP42_EXE
constexpr const char* kProgram = BOP42_EXE;
#else
constexpr const char* kProgram = nullptr;
#endif

// A run from the title through the tutorial into a game and its fall, on a 640 × 960 frame.
inline std::string worldScript() {
    return (std::filesystem::path(__FILE__).parent_path() / "scripts" / "world_tilt.txt").string();
}
inline const char* kWorldRun = "--headless --size 640x960 --seed 7 --frames 3000";

// The long recorded run (written by tools/autopilot.py): from the title through the tutorial up past
// floor 40, until a monster touched from below ends it. It plays on a 640 × 960 frame with seed 3.
inline std::filesystem::path longRunScript() {
    return std::filesystem::path(__FILE__).parent_path() / "scripts" / "long_run.txt";
}

// The user that runs the program when a test needs a directory it cannot write even though we are root.
constexpr unsigned kNobody = 65534;

// The command prefix that runs what follows it as `user` (we must be root for that).
inline std::string runAs(unsigned user) {
    const std::string id = std::to_string(user);
    return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
}

struct Outcome {
    int status = -1;    // the exit status, when the program exited
    int signal = 0;     // the signal that ended it, or 0
    bool timedOut = false;
    std::string err;

    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        }
        return out;
    }
    bool mentions(const std::string& fragment) const { return err.find(fragment) != std::string::npos; }
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A program the build did not make is a build fault, never a reason to pass by every case.
        ASSERT_TRUE(kProgram) << "the build defined no bop42 program for the end-to-end tests";
        ASSERT_TRUE(std::filesystem::is_regular_file(kProgram)) << "no program at " << kProgram;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '-';
        }
        dir_ = std::filesystem::temp_directory_path() / ("bop42-e2e-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (dir_.empty()) return;
        // Give back whatever a case took away, so the directory can go.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                                   std::filesystem::perm_options::add, ec);
        }
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    // Runs the program in the test's directory with `args`; stdout is dropped. `asUser` runs it as that
    // user (we must be root for that). A run that takes longer than `seconds` is killed.
    Outcome run(const std::string& args, int asUser = -1, int seconds = 30) const {
        return runProgram(kProgram, args, asUser, seconds);
    }
    // The long recorded run up to `frames`, from the data folder `data`, its scene dumped to `dump`.
    Outcome runLongRun(const std::filesystem::path& data, int frames, const std::filesystem::path& dump) const {
        return run("--headless --size 640x960 --seed 3 --input '" + longRunScript().string() + "' --data-dir '" +
                   data.string() + "' --frames " + std::to_string(frames) + " --dump '" + dump.string() + "'");
    }
    // A tap on `thing` where the dump puts it: the run `args` (a size, a seed, ...; no --input, --frames,
    // --dump or --data-dir) of `script` from fresh data, `frame` frames long, then a tap at the middle of
    // the thing's box at `frame`. Runs are the same every time, so each is made once per test program.
    std::string tapWhereTheDumpPuts(const Thing& thing, int frame, const std::string& args,
                                    const std::string& script = "") const {
        static std::map<std::string, std::string> taps;
        const std::string key = thing.what + "|" + std::to_string(frame) + "|" + args + "|" + script;
        if (auto it = taps.find(key); it != taps.end()) return it->second;
        const std::filesystem::path scratch = dir_ / ("look-" + std::to_string(taps.size()));
        std::filesystem::create_directories(scratch);
        write(scratch / "in.txt", script);
        const Outcome o = run(args + " --headless --frames " + std::to_string(frame) + " --input '" +
                              (scratch / "in.txt").string() + "' --data-dir '" + (scratch / "data").string() +
                              "' --dump '" + (scratch / "d.json").string() + "'");
        EXPECT_EQ(o.status, 0) << o.err;
        const JsonValue dump = bop42test::JsonReader::parse(read(scratch / "d.json"));
        std::filesystem::remove_all(scratch);
        const JsonValue* node = find(dump.at("tree"), thing);
        if (!node) {
            ADD_FAILURE() << "no " << thing.what << " on the screen at frame " << frame << " of " << args << "\n"
                          << script;
            return "";
        }
        return taps[key] = tapOn(frame, *node);
    }

    // `run` with another build of the program.
    Outcome runProgram(const char* program, const std::string& args, int asUser = -1, int seconds = 30) const {
        const std::string errFile = (dir_ / "stderr.txt").string();
        const std::string as = asUser >= 0 ? runAs(static_cast<unsigned>(asUser)) : "";
        const std::string command = "cd '" + dir_.string() + "' && timeout -s KILL " + std::to_string(seconds) + " " +
                                    as + "'" + program + "' " + args + " >/dev/null 2>'" + errFile + "' </dev/null";
        const int raw = std::system(command.c_str());
        Outcome o;
        const int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // timeout(1) passes the program's own status on, 128 + N when signal N ended it, and 137 when
        // it had to kill it.
        if (code == 137) o.timedOut = true;
        else if (code > 128) o.signal = code - 128;
        else o.status = code;
        o.err = read(errFile);
        return o;
    }

public:
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

protected:
    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    std::filesystem::path dir_;
};

}  // namespace e2e
