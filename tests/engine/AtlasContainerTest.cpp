/*
 * Tests the sealed image container from both ends. Images go through the encoder and back through
 * the decoder, while other containers are assembled here byte by byte, so that a mistake shared by
 * the encoder and decoder cannot hide. Damaged, truncated and random inputs must then fail with an
 * error and leave no image behind. The last test covers the keyring, which is shared state and is
 * therefore cleared before and after use.
 */
#include "engine/assets/AtlasContainer.h"

#include <gtest/gtest.h>
#include <mbedtls/gcm.h>
#include <zlib.h>

#include <functional>
#include <random>

#include "engine/base/Log.h"

using namespace sprig;

namespace {

// Each part packs four raw key bytes with the highest first, so part 0 stands for 00 01 02 03. The
// whole therefore equals the key 00 to 0f that sealByHand uses; change one without the other and
// the hand-made containers no longer authenticate.
const AtlasKey kKey{{0x00010203u, 0x04050607u, 0x08090a0bu, 0x0c0d0e0fu}};

// Fills the pixels with a repeatable byte pattern. The i / 13 term keeps it from simply repeating
// every 256 bytes: byte 12 is 84, byte 13 is 91 + 1 = 92. Shifted or swapped bytes therefore show
// up in a comparison.
Image patterned(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
    return image;
}

// Leaves the nonce to the encoder, so two calls with the same image give different bytes.
std::vector<std::uint8_t> encoded(const Image& image, const AtlasKey& key = kKey) {
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_TRUE(encodeAtlasContainer(image, key, out, error)) << error;
    return out;
}

// Folds the result into one string, "decoded" or the error message, so that a single comparison
// checks both. It also checks that a failed decode leaves the image empty.
std::string decodeError(const std::vector<std::uint8_t>& bytes, const AtlasKey& key = kKey) {
    Image image;
    std::string error;
    if (decodeAtlasContainer(bytes.data(), bytes.size(), key, image, error)) return "decoded";
    EXPECT_TRUE(image.empty());
    return error;
}

// Writes the lowest byte first: 8193 (0x2001) becomes 01 20 00 00. The vector must already reach
// at + 4 bytes.
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

// Builds a container straight from the documented layout, with raw key bytes 00 01 .. 0f.
std::vector<std::uint8_t> sealByHand(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& plain) {
    // The header takes bytes 0 to 19, the nonce 20 to 31, the tag 32 to 47, and the ciphertext
    // starts at 48. GCM ciphertext is as long as its plaintext. Header bytes 6 and 7 are not
    // written below and keep the vector's zeros.
    std::vector<std::uint8_t> out(20 + 12 + 16 + plain.size());
    const char magic[] = "SPRC";
    std::copy(magic, magic + 4, out.begin());
    out[4] = 1;
    out[5] = 1;
    put32(out, 8, w);
    put32(out, 12, h);
    put32(out, 16, static_cast<std::uint32_t>(plain.size()));
    for (int i = 0; i < 12; ++i) out[20 + i] = static_cast<std::uint8_t>(0xA0 + i);
    std::uint8_t key[16];
    for (int i = 0; i < 16; ++i) key[i] = static_cast<std::uint8_t>(i);
    mbedtls_gcm_context gcm;
    mbedtls_gcm_init(&gcm);
    EXPECT_EQ(mbedtls_gcm_setkey(&gcm, MBEDTLS_CIPHER_ID_AES, key, 128), 0);
    // The 20 header bytes go in as additional data: readable, yet covered by the tag. The header
    // must be complete before this call, since a later change to it would invalidate the tag.
    EXPECT_EQ(mbedtls_gcm_crypt_and_tag(&gcm, MBEDTLS_GCM_ENCRYPT, plain.size(), out.data() + 20, 12, out.data(), 20,
                                        plain.data(), out.data() + 48, 16, out.data() + 32),
              0);
    mbedtls_gcm_free(&gcm);
    return out;
}

// compressBound gives the worst-case size; compress then overwrites size with the real length, to
// which the buffer is cut.
std::vector<std::uint8_t> zlibOf(const std::vector<std::uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

TEST(AtlasContainer, RoundTripsPixelsExactly) {
    // The two larger sizes are not square, so swapped width and height would be noticed, and 256
    // needs the second byte of its header field.
    for (auto [w, h] : {std::pair{1, 1}, {37, 23}, {256, 3}}) {
        Image source = patterned(w, h);
        std::vector<std::uint8_t> bytes = encoded(source);
        // This has to be fatal, because the next lines index into the first bytes.
        ASSERT_GE(bytes.size(), kAtlasPreambleSize);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SPRC");
        EXPECT_EQ(bytes[4], 1);
        EXPECT_EQ(bytes[5], 1);
        Image back;
        std::string error;
        ASSERT_TRUE(decodeAtlasContainer(bytes.data(), bytes.size(), kKey, back, error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgba, source.rgba);
    }
}

TEST(AtlasContainer, ReadsTheDocumentedLayout) {
    Image source = patterned(5, 3);
    Image back;
    std::string error;
    std::vector<std::uint8_t> bytes = sealByHand(5, 3, zlibOf(source.rgba));
    ASSERT_TRUE(decodeAtlasContainer(bytes.data(), bytes.size(), kKey, back, error)) << error;
    EXPECT_EQ(back.rgba, source.rgba);

    // What we write is what the layout says: the same nonce gives the hand-made bytes.
    AtlasNonce nonce;
    for (int i = 0; i < 12; ++i) nonce[i] = static_cast<std::uint8_t>(0xA0 + i);
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(encodeAtlasContainer(source, kKey, nonce, ours, error));
    Image fromOurs;
    ASSERT_TRUE(decodeAtlasContainer(ours.data(), ours.size(), kKey, fromOurs, error));
    // Only the header up to the payload size, and then the nonce, are compared. Payload size, tag
    // and ciphertext depend on how the pixels were compressed, and the same pixels can deflate to
    // different bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(ours.begin(), ours.begin() + 16),
              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16));
    EXPECT_EQ(std::vector<std::uint8_t>(ours.begin() + 20, ours.begin() + 32),
              std::vector<std::uint8_t>(bytes.begin() + 20, bytes.begin() + 32));
}

TEST(AtlasContainer, ChosenNonceGivesReproducibleFiles) {
    Image a = patterned(16, 16);
    Image b = a;
    // One changed bit is enough to require another nonce. Under GCM, two different images sealed
    // with the same key and nonce would reveal information about each other.
    b.rgba[100] ^= 1;
    std::vector<std::uint8_t> a1, a2, b1;
    std::string error;
    ASSERT_TRUE(encodeAtlasContainer(a, kKey, atlasNonceFor(a), a1, error));
    ASSERT_TRUE(encodeAtlasContainer(a, kKey, atlasNonceFor(a), a2, error));
    ASSERT_TRUE(encodeAtlasContainer(b, kKey, atlasNonceFor(b), b1, error));
    EXPECT_EQ(a1, a2);
    EXPECT_NE(atlasNonceFor(a), atlasNonceFor(b));
    EXPECT_NE(encoded(a), encoded(a));  // random nonces
}

TEST(AtlasContainer, WrongKeySaysSo) {
    std::vector<std::uint8_t> bytes = encoded(patterned(8, 8));
    // Flipping one bit in each part in turn shows that all four parts feed the key. GCM cannot
    // tell a wrong key from altered data, hence the shared message.
    for (int part = 0; part < 4; ++part) {
        AtlasKey other = kKey;
        other.parts[part] ^= 0x80000000u;
        EXPECT_EQ(decodeError(bytes, other), "wrong key or damaged file") << part;
    }
}

TEST(AtlasContainer, HeaderFaultsAreNamed) {
    const std::vector<std::uint8_t> good = encoded(patterned(8, 8));
    struct Case { const char* what; std::function<void(std::vector<std::uint8_t>&)> edit; const char* error; };
    // Faults that a field check can see get their own message. The reserved byte, a plausible
    // width of 9 instead of 8, and byte 40, which lies in the tag, pass those checks and are
    // caught only by authentication.
    const Case cases[] = {
        {"magic", [](auto& v) { v[0] = 'P'; }, "not an atlas container"},
        {"version", [](auto& v) { v[4] = 2; }, "unsupported version"},
        {"cipher", [](auto& v) { v[5] = 0; }, "unsupported cipher"},
        {"reserved", [](auto& v) { v[6] = 1; }, "wrong key or damaged file"},
        {"zero width", [](auto& v) { put32(v, 8, 0); }, "bad dimensions"},
        {"huge height", [](auto& v) { put32(v, 12, 8193); }, "bad dimensions"},
        {"other width", [](auto& v) { put32(v, 8, 9); }, "wrong key or damaged file"},
        {"payload longer", [](auto& v) { put32(v, 16, 0xFFFFFFFFu); }, "truncated"},
        {"payload shorter", [](auto& v) { put32(v, 16, 1); }, "trailing bytes after the payload"},
        {"extra byte", [](auto& v) { v.push_back(0); }, "trailing bytes after the payload"},
        {"tag", [](auto& v) { v[40] ^= 4; }, "wrong key or damaged file"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.edit(bytes);
        EXPECT_EQ(decodeError(bytes), c.error) << c.what;
    }
}

TEST(AtlasContainer, AuthenticPayloadThatDoesNotInflateIsRejected) {
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 9);
    // The 4 × 4 image needs exactly 64 bytes; these streams inflate to 63 and 65. Sealing by hand
    // gives each a valid tag, so the decoder gets past authentication and has to fail at
    // decompression.
    std::vector<std::uint8_t> tooShort = zlibOf(std::vector<std::uint8_t>(pixels.begin(), pixels.end() - 1));
    std::vector<std::uint8_t> tooLong = zlibOf(std::vector<std::uint8_t>(pixels.size() + 1, 9));
    std::vector<std::uint8_t> notZlib(40, 0x55);
    std::vector<std::uint8_t> withJunk = zlibOf(pixels);
    withJunk.push_back(0);
    for (const auto& plain : {tooShort, tooLong, notZlib, withJunk, std::vector<std::uint8_t>{}}) {
        EXPECT_EQ(decodeError(sealByHand(4, 4, plain)), "decompression failed");
    }
}

TEST(AtlasContainer, EveryFlippedByteAndEveryCutIsAnError) {
    const std::vector<std::uint8_t> good = encoded(patterned(6, 5));
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (std::uint8_t bit : {0x01, 0x80}) {
            std::vector<std::uint8_t> bytes = good;
            bytes[at] ^= bit;
            EXPECT_NE(decodeError(bytes), "decoded") << "byte " << at;
        }
    }
    // The lengths sit on both sides of the layout's borders: 3 and 4 around the magic, 19 and 20
    // around the header, 47 and 48 around the start of the ciphertext. Even a cut inside the magic
    // must report "truncated".
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{5},
                               std::size_t{19}, std::size_t{20}, std::size_t{47}, std::size_t{48},
                               good.size() / 2, good.size() - 1}) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(decodeError(bytes), "truncated") << "length " << length;
    }
    Image image;
    std::string error;
    EXPECT_FALSE(decodeAtlasContainer(nullptr, 100, kKey, image, error));
}

TEST(AtlasContainer, SurvivesRandomBytes) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(7);
    const std::vector<std::uint8_t> good = encoded(patterned(4, 4));
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes;
        if (round % 2) {
            bytes.resize(rng() % 200);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
            if (bytes.size() >= 6 && round % 4 == 1) bytes.assign({'S', 'P', 'R', 'C', 1, 1});
        } else {
            bytes = good;
            for (int n = 1 + rng() % 4; n > 0; --n) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
            // A random byte can equal the one it replaces, which leaves a good container that
            // rightly decodes.
            if (bytes == good) continue;
        }
        EXPECT_NE(decodeError(bytes), "decoded");
    }
}

TEST(AtlasContainer, EncoderRefusesImagesItCannotSeal) {
    Image mismatched = patterned(4, 4);
    mismatched.rgba.pop_back();
    Image wide;
    wide.width = 8193;
    wide.height = 1;
    // The buffer matches 8193 × 1, so the width alone is the reason for refusal.
    wide.rgba.resize(8193 * 4);
    for (const Image& image : {Image{}, mismatched, wide}) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_FALSE(encodeAtlasContainer(image, kKey, out, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.empty());
    }
}

TEST(AtlasKeyring, CompleteOnlyWithAllFourParts) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    AtlasKeyring::clear();
    EXPECT_FALSE(AtlasKeyring::isComplete());
    AtlasKeyring::setKeyPart(0, 0x00010203u);
    AtlasKeyring::setKeyPart(1, 0x04050607u);
    AtlasKeyring::setKeyPart(3, 0x0c0d0e0fu);
    // Index 4 is one past the last part. With these two refused calls five have been made, yet
    // part 2 is still absent, so completeness cannot be a mere count of calls.
    AtlasKeyring::setKeyPart(4, 1u);
    AtlasKeyring::setKeyPart(-1, 1u);
    EXPECT_FALSE(AtlasKeyring::isComplete());
    AtlasKeyring::setKeyPart(2, 0x08090a0bu);
    EXPECT_TRUE(AtlasKeyring::isComplete());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(AtlasKeyring::current().parts[i], kKey.parts[i]);
    EXPECT_EQ(lines.size(), 2u);
    // The sink refers to the local lines vector and must go before that does. The checks above are
    // non-fatal, so this point is reached even when one fails.
    resetLogSink();
    AtlasKeyring::clear();
}

}  // namespace
