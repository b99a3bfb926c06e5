// Arbitrary stored bytes read through every typed getter of the store. Rows are written behind the
// store's back, straight into its SQLite file with any type, kind and value, as a hand-edited or foreign
// file could hold them; then each key is read as bool, integer, float, double and string, and written
// back through the setters, which must give back what they were given.
//
// Input: records of  u8 type (integer, real, text, blob, null), i8 kind, u8 key length, key,
//                    u8 value length, value  (an integer or real value is its little-endian bytes).
#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzDir.h"
#include "engine/storage/KeyValueStore.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& key) {
    std::fprintf(stderr, "store values: %s (key '%s')\n", what, key.c_str());
    std::abort();
}

struct Row {
    int type = 0;
    int kind = 0;
    std::string key;
    std::string value;
};

std::vector<Row> rowsOf(const std::uint8_t* p, std::size_t size) {
    std::vector<Row> rows;
    const std::uint8_t* end = p + size;
    auto byte = [&]() -> std::uint8_t { return p < end ? *p++ : 0; };
    auto bytes = [&](std::size_t n) {
        n = std::min<std::size_t>(n, static_cast<std::size_t>(end - p));
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    };
    while (p < end && rows.size() < 16) {
        Row r;
        r.type = byte() % 5;
        r.kind = static_cast<std::int8_t>(byte());
        r.key = bytes(byte() % 32);
        r.key = r.key.c_str();  // a key is a C string
        r.value = bytes(byte());
        rows.push_back(std::move(r));
    }
    return rows;
}

template <typename T>
T fromBytes(const std::string& s) {
    T v{};
    std::memcpy(&v, s.data(), std::min(sizeof v, s.size()));
    return v;
}

struct Fixture {
    sprig::KeyValueStore store;
    sqlite3* raw = nullptr;
    sqlite3_stmt* insert = nullptr;
    Fixture() {
        const std::string file = bop42fuzz::scratchDir() + "/values.sqlite";
        if (!store.open(file)) std::abort();
        if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                               &insert, nullptr) != SQLITE_OK)
            std::abort();
    }
    void put(const Row& r) {
        sqlite3_bind_text(insert, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, r.kind);
        switch (r.type) {
            case 0: sqlite3_bind_int64(insert, 3, fromBytes<std::int64_t>(r.value)); break;
            case 1: sqlite3_bind_double(insert, 3, fromBytes<double>(r.value)); break;
            case 2: sqlite3_bind_text(insert, 3, r.value.data(), static_cast<int>(r.value.size()), SQLITE_TRANSIENT); break;
            case 3: sqlite3_bind_blob(insert, 3, r.value.data(), static_cast<int>(r.value.size()), SQLITE_TRANSIENT); break;
            default: sqlite3_bind_null(insert, 3); break;
        }
        if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void readEveryWay(sprig::KeyValueStore& store, const Row& r) {
    const char* key = r.key.c_str();
    store.getBoolForKey(key, true);
    store.getIntegerForKey(key, -7);
    const float f = store.getFloatForKey(key, 0.5f);
    const double d = store.getDoubleForKey(key, 0.5);
    const std::string s = store.getStringForKey(key, "default");
    if (std::isnan(f) || std::isnan(d)) fail("a NaN read as a number", r.key);
    if ((r.type == 2 || r.type == 3) && s != r.value) fail("stored text does not read back byte for byte", r.key);
    if (r.type == 0) {
        const std::int64_t i = fromBytes<std::int64_t>(r.value);
        if (i >= INT32_MIN && i <= INT32_MAX && store.getIntegerForKey(key, -7) != static_cast<int>(i))
            fail("a stored integer reads as another", r.key);
    }
}

void writeAndReadBack(sprig::KeyValueStore& store, const Row& r) {
    const char* key = r.key.c_str();
    store.setStringForKey(key, r.value);
    if (store.getStringForKey(key, "default") != r.value) fail("setStringForKey did not keep the bytes", r.key);
    const int i = fromBytes<std::int32_t>(r.value);
    store.setIntegerForKey(key, i);
    if (store.getIntegerForKey(key, ~i) != i) fail("setIntegerForKey did not keep the number", r.key);
    const double d = fromBytes<double>(r.value);
    if (!std::isnan(d)) {
        store.setDoubleForKey(key, d);
        if (store.getDoubleForKey(key, 0.5) != d) fail("setDoubleForKey did not keep the number", r.key);
    }
    const float f = fromBytes<float>(r.value);
    if (!std::isnan(f)) {
        store.setFloatForKey(key, f);
        if (store.getFloatForKey(key, 0.5f) != f) fail("setFloatForKey did not keep the number", r.key);
    }
    const bool b = !r.value.empty() && (r.value[0] & 1);
    store.setBoolForKey(key, b);
    if (store.getBoolForKey(key, !b) != b) fail("setBoolForKey did not keep the flag", r.key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& fx = fixture();
    if (sqlite3_exec(fx.raw, "DELETE FROM entries", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    const std::vector<Row> rows = rowsOf(data, size);
    for (const Row& r : rows) fx.put(r);
    // Later rows of the same key replace earlier ones: read each key as its last row left it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool replaced = false;
        for (std::size_t j = i + 1; j < rows.size(); ++j) replaced = replaced || rows[j].key == rows[i].key;
        if (!replaced) readEveryWay(fx.store, rows[i]);
    }
    fx.store.allEntries();
    for (const Row& r : rows) writeAndReadBack(fx.store, r);
    if (!fx.store.isWritable()) fail("the store stopped saving", "");
    return 0;
}
