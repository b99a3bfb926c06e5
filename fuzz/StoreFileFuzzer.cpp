// A store file (and its write-ahead log) made of arbitrary bytes, in a writable directory: opening never
// crashes, says in at most one "STORE: " line what it did, and always leaves a store that saves (the
// file as it is, or a fresh one with the bad one moved aside) and still holds what was set when opened
// again.
//
// Input: u32 n (little-endian), then the file: its first n bytes (mod the rest's size + 1) are the store
// file, the others its "-wal" file (none when empty).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "store file: %s %s\n", what, detail.c_str());
    std::abort();
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write", path);
}

std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t rest = size - 4;
    const std::uint32_t n = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    const std::size_t mainSize = n % (rest + 1);
    bop42fuzz::emptyScratchDir();
    const std::string file = bop42fuzz::scratchDir() + "/bop42.sqlite";
    writeFile(file, data + 4, mainSize);
    if (rest > mainSize) writeFile(file + "-wal", data + 4 + mainSize, rest - mainSize);

    logged().clear();
    sprig::setLogSink([](const std::string& line) { logged().push_back(line); });
    bool saving = false;
    {
        sprig::KeyValueStore store;
        saving = store.open(file);
        if (logged().size() > 1) fail("more than one line about opening:", logged()[1]);
        // The scratch directory is writable: whatever the file held, the store ends up saving, in it or in
        // a fresh file after moving it aside.
        if (!saving) fail("runs without saving in a writable directory:", logged().empty() ? "" : logged()[0]);
        for (const std::string& line : logged()) {
            if (line.rfind("STORE: ", 0) != 0 || line.find(file) == std::string::npos)
                fail("a line that does not name the store:", line);
        }
        for (const auto& [key, value] : store.allEntries()) {
            // A key with a NUL inside is one no getter can name: its name up to the NUL may be another row's.
            if (key.find('\0') != std::string::npos) continue;
            store.getBoolForKey(key.c_str());
            store.getIntegerForKey(key.c_str());
            store.getFloatForKey(key.c_str());
            store.getDoubleForKey(key.c_str());
            // A foreign row may have a key no getter can find (a blob); the others must agree.
            const std::string got = store.getStringForKey(key.c_str(), "\x01missing");
            if (got != "\x01missing" && got != value) fail("allEntries disagrees with the getter", key);
        }
        store.setIntegerForKey("FirstScoreKey", 4321);
        store.setStringForKey("FirstNameKey", "fuzz");
        if (store.getIntegerForKey("FirstScoreKey") != 4321 || store.getStringForKey("FirstNameKey") != "fuzz")
            fail("a set value is not there");
        if (!store.isWritable()) fail("stopped saving after opening as saving");
        store.flush();
    }
    {
        sprig::KeyValueStore store;
        if (!store.open(file)) fail("a store that saved cannot be opened again");
        if (store.getIntegerForKey("FirstScoreKey") != 4321 || store.getStringForKey("FirstNameKey") != "fuzz")
            fail("a saved value is gone after reopening");
    }
    sprig::resetLogSink();
    return 0;
}
