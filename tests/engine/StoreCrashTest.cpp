// The store survives being killed at any moment. A child process writes scores, names and settings in a
// loop and reports each write on a pipe before it starts and after its set returns; the parent kills it
// with SIGKILL at a random (seeded) moment, from before the store is open to deep in the loop, then opens
// the same file and checks it: it always opens, and each key holds exactly the last write reported done,
// or the one that was under way when the kill came. The file is kept from one round to the next, as a
// player's is from one launch to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using sprig::KeyValueStore;

namespace {

enum class Type { Bool, Int, Float, Text };
struct Key {
    const char* name;
    Type type;
};
// What the game keeps: the top three, their names, the sound switches and the tilt factor.
constexpr Key kKeys[] = {
    {"FirstScoreKey", Type::Int},     {"SecondScoreKey", Type::Int},    {"ThirdScoreKey", Type::Int},
    {"FirstNameKey", Type::Text},     {"SecondNameKey", Type::Text},    {"ThirdNameKey", Type::Text},
    {"MusicControlKey", Type::Bool},  {"EffectControlKey", Type::Bool}, {"HeroXFactorKey", Type::Float},
};
constexpr int kKeyCount = static_cast<int>(std::size(kKeys));

// The value write number `n` of a round puts under key `k`, as the store's text for it.
std::string valueText(int round, int k, long n) {
    switch (kKeys[k].type) {
        case Type::Bool: return (n + round) % 2 ? "true" : "false";
        case Type::Int: return std::to_string(round * 100000L + n);
        case Type::Float: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(static_cast<float>(n % 4096) * 0.25f));
            return buf;
        }
        case Type::Text: return "名" + std::to_string((round * 7919L + n) % 100000);  // at most 6 characters
    }
    return {};
}

void setValue(KeyValueStore& store, int round, int k, long n) {
    const char* key = kKeys[k].name;
    switch (kKeys[k].type) {
        case Type::Bool: store.setBoolForKey(key, (n + round) % 2 != 0); break;
        case Type::Int: store.setIntegerForKey(key, static_cast<int>(round * 100000L + n)); break;
        case Type::Float: store.setFloatForKey(key, static_cast<float>(n % 4096) * 0.25f); break;
        case Type::Text: store.setStringForKey(key, valueText(round, k, n)); break;
    }
}

// What a key holds, read with its own type and written as valueText writes it; nullopt when absent.
std::optional<std::string> heldValue(KeyValueStore& store, int k) {
    const char* key = kKeys[k].name;
    const std::string absent = "\x01" "absent";
    const std::string raw = store.getStringForKey(key, absent);
    if (raw == absent) return std::nullopt;
    switch (kKeys[k].type) {
        case Type::Bool: return store.getBoolForKey(key, false) ? "true" : "false";
        case Type::Int: return std::to_string(store.getIntegerForKey(key, -1));
        case Type::Float: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(store.getFloatForKey(key, -1.0f)));
            return buf;
        }
        case Type::Text: return raw;
    }
    return raw;
}

void writeAll(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) ::_exit(3);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// The child: writes until it is killed. "o <saving>" once open, "b <key> <n>" before a set, "d" after it.
[[noreturn]] void writeUntilKilled(const std::string& file, int round, unsigned seed, int out) {
    sprig::setLogSink([out](const std::string& line) { writeAll(out, "l " + line + "\n"); });
    std::mt19937 rng(seed);
    KeyValueStore store;
    const bool saving = store.open(file);
    writeAll(out, saving ? "o 1\n" : "o 0\n");
    for (long n = 0;; ++n) {
        const int k = static_cast<int>(rng() % kKeyCount);
        writeAll(out, "b " + std::to_string(k) + " " + std::to_string(n) + "\n");
        setValue(store, round, k, n);
        writeAll(out, "d\n");
    }
}

std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
}

class StoreCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bop42-store-crash-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "bop42.sqlite").string();
    }
    void TearDown() override {
        sprig::resetLogSink();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string file;
};

TEST_F(StoreCrashTest, KilledWriterLeavesEveryCompletedWriteAndNothingElse) {
    constexpr int kRounds = 200;
    std::mt19937 rng(20240611);
    std::map<int, std::string> expected;  // key index -> the value the file must hold
    int killedWithAWriteUnderWay = 0;
    int killedBeforeOpen = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A quarter of the kills land within the first 3 ms (opening, the first sets), the rest later.
        const unsigned delayUs = rng() % 4 == 0 ? rng() % 3000 : 3000 + rng() % 25000;
        const unsigned childSeed = rng();

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            writeUntilKilled(file, round, childSeed, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        ::usleep(delayUs);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string report = readAll(pipeFds[0]);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << report;

        // Replay the report: done writes become the expectation; a write begun but not done may or may not be there.
        std::optional<std::pair<int, std::string>> underWay;
        bool opened = false;
        std::istringstream lines(report);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("l ", 0) == 0) {
                ADD_FAILURE() << "the writer logged: " << line.substr(2);
            } else if (line.rfind("o ", 0) == 0) {
                opened = true;
                EXPECT_EQ(line, "o 1") << "the writer's store did not save";
            } else if (line.rfind("b ", 0) == 0) {
                int k = 0;
                long n = 0;
                ASSERT_EQ(std::sscanf(line.c_str(), "b %d %ld", &k, &n), 2) << line;
                underWay = std::make_pair(k, valueText(round, k, n));
            } else if (line == "d") {
                ASSERT_TRUE(underWay.has_value());
                expected[underWay->first] = underWay->second;
                underWay.reset();
            }
        }
        if (!opened) ++killedBeforeOpen;
        if (underWay) ++killedWithAWriteUnderWay;

        std::vector<std::string> logged;
        sprig::setLogSink([&logged](const std::string& l) { logged.push_back(l); });
        KeyValueStore store;
        ASSERT_TRUE(store.open(file)) << (logged.empty() ? "" : logged[0]);
        for (int k = 0; k < kKeyCount; ++k) {
            const std::optional<std::string> held = heldValue(store, k);
            const auto want = expected.find(k);
            const bool mayBeUnderWay = underWay && underWay->first == k && held == underWay->second;
            if (mayBeUnderWay) {
                expected[k] = *held;
            } else if (want == expected.end()) {
                EXPECT_FALSE(held.has_value()) << kKeys[k].name << " holds " << *held << " but was never written";
            } else {
                EXPECT_EQ(held.value_or("<absent>"), want->second) << kKeys[k].name;
            }
        }
        for (const auto& [key, value] : store.allEntries()) {
            EXPECT_TRUE(std::any_of(std::begin(kKeys), std::end(kKeys), [&](const Key& k) { return key == k.name; }))
                << "a key nobody wrote: " << key;
        }
        store.close();
        sprig::resetLogSink();
        EXPECT_TRUE(logged.empty()) << logged[0];
        if (HasFailure()) return;
    }
    // The seeded delays reach both ends: kills before the store was open and kills in the middle of a set.
    EXPECT_GT(killedBeforeOpen, 0);
    EXPECT_GT(killedWithAWriteUnderWay, 0);
}

}  // namespace
