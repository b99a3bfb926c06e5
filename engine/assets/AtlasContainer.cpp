/*
 * Packs an RGBA image into an encrypted, authenticated container and unpacks it again. Encoding
 * checks the image, compresses the pixels, writes the header and nonce, and encrypts the
 * compressed bytes with AES-128-GCM. Decoding checks the header fields, authenticates and
 * decrypts, then decompresses, and fills the output image only after the last check has passed.
 * The key is passed in by the caller; the process-wide keyring merely collects its four parts, and
 * neither direction reads it.
 */
#include "engine/assets/AtlasContainer.h"

#include <mbedtls/gcm.h>
#include <mbedtls/sha256.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <limits>

#include "engine/base/Log.h"

namespace sprig {
namespace {

constexpr std::uint8_t kMagic[4] = {'S', 'P', 'R', 'C'};
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kCipherAes128Gcm = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

struct Keyring {
    AtlasKey key;
    // Bit i is set once part i has been given, so a part whose value is zero still counts as
    // present.
    unsigned setMask = 0;
};

Keyring& keyring() {
    static Keyring k;
    return k;
}

// Stores the least significant byte first whatever the host's byte order: 640 (0x280) becomes 80
// 02 00 00. get32() is its exact inverse.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Takes each part's most significant byte first, the opposite of put32(): 0x01020304 becomes 01 02
// 03 04. Changing this order would change the key and make existing containers impossible to open.
std::array<std::uint8_t, 16> keyBytes(const AtlasKey& key) {
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(key.parts[i] >> (24 - 8 * b));
    return bytes;
}

// AES-128-GCM under the atlas key, freed (and its key schedule wiped) however the sealing ends.
class AtlasCipher {
public:
    explicit AtlasCipher(const AtlasKey& key) {
        mbedtls_gcm_init(&gcm_);
        const auto k = keyBytes(key);
        // A failed key setup is remembered here, and seal() and open() then report failure without
        // touching the context.
        ready_ = mbedtls_gcm_setkey(&gcm_, MBEDTLS_CIPHER_ID_AES, k.data(), 128) == 0;
    }
    ~AtlasCipher() { mbedtls_gcm_free(&gcm_); }
    AtlasCipher(const AtlasCipher&) = delete;
    AtlasCipher& operator=(const AtlasCipher&) = delete;

    // The header is authenticated with the pixels but stays in the clear.
    bool seal(const std::uint8_t* nonce, const std::uint8_t* header, const std::uint8_t* plain, std::size_t size,
              std::uint8_t* cipherText, std::uint8_t* tag) {
        return ready_ && mbedtls_gcm_crypt_and_tag(&gcm_, MBEDTLS_GCM_ENCRYPT, size, nonce, kNonceSize, header,
                                                   kAtlasHeaderSize, plain, cipherText, kTagSize, tag) == 0;
    }
    // Writes nothing a caller may use unless the tag proves header and ciphertext authentic.
    bool open(const std::uint8_t* nonce, const std::uint8_t* header, const std::uint8_t* cipherText, std::size_t size,
              const std::uint8_t* tag, std::uint8_t* plain) {
        // The header goes in as additional data, so altering a header byte, such as one of the
        // width, fails the tag check just as altered ciphertext does.
        return ready_ && mbedtls_gcm_auth_decrypt(&gcm_, size, nonce, kNonceSize, header, kAtlasHeaderSize, tag,
                                                  kTagSize, cipherText, plain) == 0;
    }

private:
    mbedtls_gcm_context gcm_;
    bool ready_ = false;
};

class Sha256 {
public:
    Sha256() {
        mbedtls_sha256_init(&ctx_);
        // The 0 selects SHA-256 rather than SHA-224.
        ok_ = mbedtls_sha256_starts_ret(&ctx_, 0) == 0;
    }
    ~Sha256() { mbedtls_sha256_free(&ctx_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const void* data, std::size_t size) {
        // Once a step has failed ok_ stays false, so later data is skipped and no digest of
        // partial input is returned.
        ok_ = ok_ && mbedtls_sha256_update_ret(&ctx_, static_cast<const unsigned char*>(data), size) == 0;
    }
    // All zeros if the digest could not be made, which only a broken library does.
    std::array<std::uint8_t, 32> digest() {
        std::array<std::uint8_t, 32> out{};
        if (!ok_ || mbedtls_sha256_finish_ret(&ctx_, out.data()) != 0) out.fill(0);
        return out;
    }

private:
    mbedtls_sha256_context ctx_;
    bool ok_ = false;
};

bool validDimensions(std::uint64_t width, std::uint64_t height) {
    return width >= 1 && height >= 1 && width <= kAtlasMaxDimension && height <= kAtlasMaxDimension;
}

}  // namespace

void AtlasKeyring::setKeyPart(int index, std::uint32_t value) {
    if (index < 0 || index > 3) {
        log("ATLAS: key part %d ignored: parts are numbered 0 to 3", index);
        return;
    }
    keyring().key.parts[index] = value;
    keyring().setMask |= 1u << index;
}

// Returns the parts as they are now, even if some have not been set; isComplete() tells whether
// all four were.
AtlasKey AtlasKeyring::current() { return keyring().key; }

bool AtlasKeyring::isComplete() { return keyring().setMask == 0xF; }

void AtlasKeyring::clear() { keyring() = Keyring{}; }

// Derives the nonce from the image itself, so encoding the same image again under the same key
// gives the same nonce. It is the front part of a SHA-256 digest over a fixed label, the
// dimensions and the pixels.
AtlasNonce atlasNonceFor(const Image& image) {
    std::uint8_t dims[8];
    put32(dims, static_cast<std::uint32_t>(image.width));
    put32(dims + 4, static_cast<std::uint32_t>(image.height));
    static constexpr char kLabel[] = "sprig atlas nonce";
    Sha256 sha;
    // The minus one leaves out the string's terminating zero.
    sha.add(kLabel, sizeof kLabel - 1);
    // Hashing the dimensions keeps images apart that share the same bytes in another shape, such
    // as 2 x 8 and 4 x 4.
    sha.add(dims, sizeof dims);
    sha.add(image.rgba.data(), image.rgba.size());
    const auto digest = sha.digest();
    AtlasNonce nonce;
    std::memcpy(nonce.data(), digest.data(), nonce.size());
    return nonce;
}

bool encodeAtlasContainer(const Image& image, const AtlasKey& key, std::vector<std::uint8_t>& out,
                          std::string& error) {
    AtlasNonce nonce;
    // The system's own random source (getrandom on Linux, the browser's crypto.getRandomValues on the web).
    if (getentropy(nonce.data(), nonce.size()) != 0) {
        error = "no random nonce available";
        return false;
    }
    return encodeAtlasContainer(image, key, nonce, out, error);
}

// The caller must not use one nonce for two different images under the same key: GCM then leaks
// how the two plaintexts relate and its tags can be forged.
bool encodeAtlasContainer(const Image& image, const AtlasKey& key, const AtlasNonce& nonce,
                          std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (image.width <= 0 || image.height <= 0 ||
        !validDimensions(static_cast<std::uint64_t>(image.width), static_cast<std::uint64_t>(image.height))) {
        error = "bad dimensions";
        return false;
    }
    // The first factor is widened before multiplying, so the product is not computed in int.
    const std::size_t pixelBytes = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.rgba.size() != pixelBytes) {
        error = "pixel data does not match the image size";
        return false;
    }

    // compressBound() gives the worst case for the buffer; compress2() then overwrites
    // compressedSize with the length really used. That length must fit in 32 bits because the
    // header stores it in four bytes.
    uLongf compressedSize = compressBound(static_cast<uLong>(pixelBytes));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, image.rgba.data(), static_cast<uLong>(pixelBytes), 9) != Z_OK ||
        compressedSize > std::numeric_limits<std::uint32_t>::max()) {
        error = "compression failed";
        return false;
    }
    compressed.resize(compressedSize);

    // Layout: magic at 0, version at 4, cipher at 5, two zero bytes, width at 8, height at 12,
    // payload size at 16; then the nonce from kAtlasHeaderSize on, the tag and the ciphertext.
    out.resize(kAtlasPreambleSize + compressed.size());
    std::uint8_t* header = out.data();
    std::memcpy(header, kMagic, 4);
    header[4] = kVersion;
    header[5] = kCipherAes128Gcm;
    header[6] = header[7] = 0;
    put32(header + 8, static_cast<std::uint32_t>(image.width));
    put32(header + 12, static_cast<std::uint32_t>(image.height));
    put32(header + 16, static_cast<std::uint32_t>(compressed.size()));
    std::memcpy(header + kAtlasHeaderSize, nonce.data(), kNonceSize);
    std::uint8_t* tag = header + kAtlasHeaderSize + kNonceSize;
    std::uint8_t* cipherText = header + kAtlasPreambleSize;

    // Sealing comes after all header fields are written, since the tag covers them; a field
    // changed later would make the container fail to open.
    AtlasCipher cipher(key);
    const bool ok = cipher.seal(nonce.data(), header, compressed.data(), compressed.size(), cipherText, tag);
    if (!ok) {
        out.clear();
        error = "encryption failed";
    }
    return ok;
}

bool decodeAtlasContainer(const std::uint8_t* data, std::size_t size, const AtlasKey& key, Image& out,
                          std::string& error) {
    out = Image{};
    if (!data) size = 0;
    // Compares only the bytes that are there, so a short input is told apart: "SP" is reported as
    // truncated, "XY" as not an atlas container.
    const std::size_t magicBytes = size < 4 ? size : 4;
    if (magicBytes > 0 && std::memcmp(data, kMagic, magicBytes) != 0) {
        error = "not an atlas container";
        return false;
    }
    // Six bytes are enough to read version and cipher, so an unsupported one is named even when
    // the rest of the preamble is cut off.
    if (size < 6) {  // a cut-off container, or nothing at all
        error = "truncated";
        return false;
    }
    if (data[4] != kVersion) {
        error = "unsupported version";
        return false;
    }
    if (data[5] != kCipherAes128Gcm) {
        error = "unsupported cipher";
        return false;
    }
    if (size < kAtlasPreambleSize) {
        error = "truncated";
        return false;
    }
    const std::uint32_t width = get32(data + 8);
    const std::uint32_t height = get32(data + 12);
    const std::uint32_t payloadSize = get32(data + 16);
    if (!validDimensions(width, height)) {
        error = "bad dimensions";
        return false;
    }
    // The size is known to cover the preamble here, so the subtraction can't wrap, whereas adding
    // the preamble to an arbitrary payloadSize could where size_t has 32 bits.
    if (size - kAtlasPreambleSize < payloadSize) {
        error = "truncated";
        return false;
    }
    if (size - kAtlasPreambleSize > payloadSize) {
        error = "trailing bytes after the payload";
        return false;
    }
    if (payloadSize > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        error = "bad dimensions";
        return false;
    }

    const std::uint8_t* nonce = data + kAtlasHeaderSize;
    const std::uint8_t* tag = data + kAtlasHeaderSize + kNonceSize;
    const std::uint8_t* cipherText = data + kAtlasPreambleSize;

    // One byte more than the payload, so an empty payload still has a buffer to point at.
    std::vector<std::uint8_t> compressed(payloadSize + 1);
    AtlasCipher cipher(key);
    // The header is passed exactly as read, so the two bytes at 6 and 7, which no check above
    // looks at, are still covered by the tag.
    if (!cipher.open(nonce, data, cipherText, payloadSize, tag, compressed.data())) {
        error = "wrong key or damaged file";
        return false;
    }

    // Authentic from here on, so the size the header promises can be trusted.
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> pixels(pixelBytes);
    uLongf produced = static_cast<uLongf>(pixelBytes);
    uLong consumed = payloadSize;
    // Both counts have to match: produced catches a stream that holds fewer pixels than the header
    // states, and consumed catches bytes left over after the stream's end.
    if (uncompress2(pixels.data(), &produced, compressed.data(), &consumed) != Z_OK || produced != pixelBytes ||
        consumed != payloadSize) {
        error = "decompression failed";
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace sprig
