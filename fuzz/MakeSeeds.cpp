// Writes the binary seed files of the fuzz corpora from real engine output:
//   fuzz_make_seeds <fuzz/corpus>
// a small sealed container, a zlib stream for the sealed-contents path, store files with and without a
// write-ahead log, and rows of stored values.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/AtlasContainer.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// The same key as in the atlas container fuzzer. With another one the sealed seed would fail
// authentication there and never reach decompression.
const sprig::AtlasKey kKey{{0x00010203u, 0x04050607u, 0x08090a0bu, 0x0c0d0e0fu}};

// The parent folders are made first because an ofstream does not create them.
void save(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators read every byte, whitespace included. A file that cannot be opened gives
// an empty vector.
std::vector<std::uint8_t> load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opaque pixels whose red and green change from one to the next: pixel 7 has 7 * 37 = 259, which
// wraps to red 3 and green 252.
sprig::Image picture(int w, int h) {
    sprig::Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) {
        const std::uint8_t v = static_cast<std::uint8_t>(i * 37);
        image.rgba.insert(image.rgba.end(), {v, static_cast<std::uint8_t>(255 - v), 64, 255});
    }
    return image;
}

// The store-file fuzzer's input: u32 size of the file, the file, then its write-ahead log.
std::vector<std::uint8_t> storeInput(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& wal) {
    std::vector<std::uint8_t> out;
    // The size goes first, low byte first, so the reader can tell where the file ends and the log
    // begins: 8192 bytes are written as 00 20 00 00.
    const auto n = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    out.insert(out.end(), file.begin(), file.end());
    out.insert(out.end(), wal.begin(), wal.end());
    return out;
}

void fillWithGameValues(sprig::KeyValueStore& store) {
    store.setBoolForKey("MusicControlKey", true);
    store.setBoolForKey("EffectControlKey", false);
    store.setFloatForKey("HeroXFactorKey", 40.5f);
    store.setIntegerForKey("FirstScoreKey", 1520);
    store.setStringForKey("FirstNameKey", "小明");
    store.setIntegerForKey("SecondScoreKey", 730);
    store.setStringForKey("SecondNameKey", "amy");
}

// The store-values fuzzer's input: rows of type, kind, key and value.
void row(std::vector<std::uint8_t>& out, int type, int kind, const std::string& key, const std::string& value) {
    out.push_back(static_cast<std::uint8_t>(type));
    out.push_back(static_cast<std::uint8_t>(kind));
    // Each length takes a single byte, so key and value must stay under 256 bytes. The length
    // counts bytes, not characters: 小明 is 6 in UTF-8.
    out.push_back(static_cast<std::uint8_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(static_cast<std::uint8_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

// The low byte comes first: 1520 is 0x5f0, so 8 bytes give f0 05 and six zeros. Ask for at most 8
// bytes, since a shift by 64 is undefined.
std::string littleEndian(std::uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus directory>\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    std::string error;

    std::vector<std::uint8_t> container;
    const sprig::Image small = picture(2, 2);
    if (!sprig::encodeAtlasContainer(small, kKey, sprig::atlasNonceFor(small), container, error)) return 1;
    save(corpus / "atlas_container" / "sealed-2x2", container);
    const sprig::Image four = picture(4, 4);
    // compressBound gives room for the worst case; compress2 then sets zippedSize to the length
    // really used, and the buffer is cut to it.
    std::vector<std::uint8_t> zipped(compressBound(four.rgba.size()));
    uLongf zippedSize = zipped.size();
    if (compress2(zipped.data(), &zippedSize, four.rgba.data(), four.rgba.size(), 9) != Z_OK) return 1;
    zipped.resize(zippedSize);
    // The fuzzer takes each side as 1 + byte % 32, so 3 stands for 4, and it seals the bytes after
    // these two as the payload.
    zipped.insert(zipped.begin(), {3, 3});  // a 4 x 4 picture
    save(corpus / "atlas_container" / "zlib-4x4", zipped);

    // The process id keeps runs at the same time apart; anything an earlier process with this id
    // left behind is cleared before use.
    const fs::path dir = fs::temp_directory_path() / ("bop42-seeds-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "bop42.sqlite").string();
    {
        // The inner block destroys the store before the file is loaded, so this seed is a store no
        // longer in use and has an empty log part.
        sprig::KeyValueStore store;
        if (!store.open(file)) return 1;
        fillWithGameValues(store);
    }
    save(corpus / "store_file" / "closed", storeInput(load(file), {}));
    {
        // Open, with the last set still in the write-ahead log.
        sprig::KeyValueStore store;
        if (!store.open(file)) return 1;
        store.setIntegerForKey("ThirdScoreKey", 95);
        // Both files are read while the store is still open, because SQLite normally merges the
        // log into the database and deletes it when the last connection closes.
        save(corpus / "store_file" / "with-log", storeInput(load(file), load(file + "-wal")));
    }
    fs::remove_all(dir);

    std::vector<std::uint8_t> values;
    row(values, 0, 2, "FirstScoreKey", littleEndian(1520, 8));
    row(values, 0, 1, "MusicControlKey", littleEndian(1, 8));
    // The bits of the double: 40.5 is 1.265625 * 2^5, so the exponent field is 1023 + 5 = 0x404
    // and the fraction starts with 44.
    row(values, 1, 3, "HeroXFactorKey", littleEndian(0x4044400000000000ull, 8));  // 40.5
    row(values, 2, 5, "FirstNameKey", "小明");
    save(corpus / "store_values" / "game-values", values);
    values.clear();
    // From here type and kind disagree or the value is odd: this score has the type number used
    // for the name's text above, and its digits have spaces around them.
    row(values, 2, 2, "FirstScoreKey", " 17 ");
    row(values, 2, 1, "ShowTipKey", "TRUE");
    // The explicit length 4 keeps the bytes after the NUL, which a plain literal would lose; 0xff
    // never occurs in valid UTF-8.
    row(values, 3, 5, "FirstNameKey", std::string("a\0b\xff", 4));
    row(values, 4, 2, "SecondScoreKey", "");
    row(values, 2, 4, "d", "1e300");
    row(values, 1, 99, "odd", littleEndian(0x7ff8000000000001ull, 8));  // a NaN
    save(corpus / "store_values" / "foreign-rows", values);
    return 0;
}
