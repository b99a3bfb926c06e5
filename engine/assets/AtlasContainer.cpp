#include "engine/assets/AtlasContainer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <memory>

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
    unsigned setMask = 0;
};

Keyring& keyring() {
    static Keyring k;
    return k;
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::array<std::uint8_t, 16> keyBytes(const AtlasKey& key) {
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(key.parts[i] >> (24 - 8 * b));
    return bytes;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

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

AtlasKey AtlasKeyring::current() { return keyring().key; }

bool AtlasKeyring::isComplete() { return keyring().setMask == 0xF; }

void AtlasKeyring::clear() { keyring() = Keyring{}; }

AtlasNonce atlasNonceFor(const Image& image) {
    std::uint8_t dims[8];
    put32(dims, static_cast<std::uint32_t>(image.width));
    put32(dims + 4, static_cast<std::uint32_t>(image.height));
    static constexpr char kLabel[] = "sprig atlas nonce";
    std::uint8_t digest[EVP_MAX_MD_SIZE] = {};
    unsigned digestSize = 0;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    if (md) {
        EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
        EVP_DigestUpdate(md, kLabel, sizeof kLabel - 1);
        EVP_DigestUpdate(md, dims, sizeof dims);
        EVP_DigestUpdate(md, image.rgba.data(), image.rgba.size());
        EVP_DigestFinal_ex(md, digest, &digestSize);
        EVP_MD_CTX_free(md);
    }
    AtlasNonce nonce;
    std::memcpy(nonce.data(), digest, nonce.size());
    return nonce;
}

bool encodeAtlasContainer(const Image& image, const AtlasKey& key, std::vector<std::uint8_t>& out,
                          std::string& error) {
    AtlasNonce nonce;
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        error = "no random nonce available";
        return false;
    }
    return encodeAtlasContainer(image, key, nonce, out, error);
}

bool encodeAtlasContainer(const Image& image, const AtlasKey& key, const AtlasNonce& nonce,
                          std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (image.width <= 0 || image.height <= 0 ||
        !validDimensions(static_cast<std::uint64_t>(image.width), static_cast<std::uint64_t>(image.height))) {
        error = "bad dimensions";
        return false;
    }
    const std::size_t pixelBytes = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.rgba.size() != pixelBytes) {
        error = "pixel data does not match the image size";
        return false;
    }

    uLongf compressedSize = compressBound(static_cast<uLong>(pixelBytes));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, image.rgba.data(), static_cast<uLong>(pixelBytes), 9) != Z_OK ||
        compressedSize > std::numeric_limits<std::uint32_t>::max()) {
        error = "compression failed";
        return false;
    }
    compressed.resize(compressedSize);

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

    const auto k = keyBytes(key);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k.data(), nonce.data()) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, header, kAtlasHeaderSize) == 1 &&
              EVP_EncryptUpdate(ctx.get(), cipherText, &len, compressed.data(), static_cast<int>(compressed.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), cipherText + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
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
    const std::size_t magicBytes = size < 4 ? size : 4;
    if (magicBytes > 0 && std::memcmp(data, kMagic, magicBytes) != 0) {
        error = "not an atlas container";
        return false;
    }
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
    std::uint8_t tag[kTagSize];
    std::memcpy(tag, data + kAtlasHeaderSize + kNonceSize, kTagSize);
    const std::uint8_t* cipherText = data + kAtlasPreambleSize;

    std::vector<std::uint8_t> compressed(payloadSize + 16);  // room for a final block, never written by GCM
    const auto k = keyBytes(key);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool setUp = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1 &&
                 EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
                 EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k.data(), nonce) == 1 &&
                 EVP_DecryptUpdate(ctx.get(), nullptr, &len, data, kAtlasHeaderSize) == 1 &&
                 EVP_DecryptUpdate(ctx.get(), compressed.data(), &len, cipherText, static_cast<int>(payloadSize)) == 1 &&
                 EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
    int finalLen = 0;
    if (!setUp || EVP_DecryptFinal_ex(ctx.get(), compressed.data() + len, &finalLen) != 1) {
        error = "wrong key or damaged file";
        return false;
    }

    // Authentic from here on, so the size the header promises can be trusted.
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> pixels(pixelBytes);
    uLongf produced = static_cast<uLongf>(pixelBytes);
    uLong consumed = payloadSize;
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
