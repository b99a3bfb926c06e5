// Any bytes as an atlas container, three ways:
//  - as the file itself: refused with one of the documented reasons, never a crash;
//  - as the sealed contents of a container (a small header and a zlib stream sealed here with the key),
//    which reaches the decompression that only authentic files get to;
//  - as the pixels of a small image that must come back unchanged through encode and decode.
#include <mbedtls/gcm.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/AtlasContainer.h"

namespace {

const sprig::AtlasKey kKey{{0x00010203u, 0x04050607u, 0x08090a0bu, 0x0c0d0e0fu}};

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "atlas container: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool documentedReason(const std::string& error) {
    static const char* const reasons[] = {"not an atlas container", "unsupported version", "unsupported cipher",
                                          "truncated", "trailing bytes after the payload", "bad dimensions",
                                          "wrong key or damaged file", "decompression failed"};
    for (const char* r : reasons)
        if (error == r) return true;
    return false;
}

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A container around `payload` (taken as the already compressed pixels), sealed with the key.
std::vector<std::uint8_t> seal(std::uint32_t width, std::uint32_t height, const std::uint8_t* payload,
                               std::size_t size) {
    std::vector<std::uint8_t> out(sprig::kAtlasPreambleSize + size);
    std::uint8_t* h = out.data();
    std::memcpy(h, "SPRC", 4);
    h[4] = 1;
    h[5] = 1;
    put32(h + 8, width);
    put32(h + 12, height);
    put32(h + 16, static_cast<std::uint32_t>(size));
    std::uint8_t* nonce = h + sprig::kAtlasHeaderSize;
    std::memset(nonce, 7, 12);
    std::uint8_t* tag = nonce + 12;
    std::uint8_t key[16];
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) key[i * 4 + b] = static_cast<std::uint8_t>(kKey.parts[i] >> (24 - 8 * b));
    mbedtls_gcm_context gcm;
    mbedtls_gcm_init(&gcm);
    const bool sealed = mbedtls_gcm_setkey(&gcm, MBEDTLS_CIPHER_ID_AES, key, 128) == 0 &&
                        mbedtls_gcm_crypt_and_tag(&gcm, MBEDTLS_GCM_ENCRYPT, size, nonce, 12, h, sprig::kAtlasHeaderSize,
                                                  payload, h + sprig::kAtlasPreambleSize, 16, tag) == 0;
    mbedtls_gcm_free(&gcm);
    if (!sealed) fail("sealing failed", "");
    return out;
}

void checkDecoded(bool ok, const sprig::Image& image, const std::string& error, std::uint32_t w, std::uint32_t h) {
    if (!ok) {
        if (!documentedReason(error)) fail("undocumented refusal", error);
        if (image.width != 0 || image.height != 0 || !image.rgba.empty()) fail("a refusal left pixels behind", error);
        return;
    }
    if (image.width != static_cast<int>(w) || image.height != static_cast<int>(h) ||
        image.rgba.size() != static_cast<std::size_t>(w) * h * 4)
        fail("the image does not have the header's size", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sprig::Image image;
    std::string error;

    // The bytes as a file.
    bool ok = sprig::decodeAtlasContainer(data, size, kKey, image, error);
    if (ok) {
        std::uint32_t w = 0, h = 0;
        for (int i = 0; i < 4; ++i) {
            w |= static_cast<std::uint32_t>(data[8 + i]) << (8 * i);
            h |= static_cast<std::uint32_t>(data[12 + i]) << (8 * i);
        }
        checkDecoded(ok, image, error, w, h);
    } else {
        checkDecoded(ok, image, error, 0, 0);
    }
    if (size < 2) return 0;

    // The bytes after two size bytes as the sealed zlib stream of a picture of up to 32 x 32.
    const std::uint32_t w = 1 + data[0] % 32;
    const std::uint32_t h = 1 + data[1] % 32;
    const std::vector<std::uint8_t> sealed = seal(w, h, data + 2, size - 2);
    ok = sprig::decodeAtlasContainer(sealed.data(), sealed.size(), kKey, image, error);
    checkDecoded(ok, image, error, w, h);
    if (!ok && error == "wrong key or damaged file") fail("a container sealed with the key was refused", error);

    // The bytes as pixels: through encode and decode unchanged.
    sprig::Image source;
    source.width = static_cast<int>(w);
    source.height = static_cast<int>(h);
    source.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (std::size_t i = 2; i < size && i - 2 < source.rgba.size(); ++i) source.rgba[i - 2] = data[i];
    std::vector<std::uint8_t> file;
    if (!sprig::encodeAtlasContainer(source, kKey, sprig::atlasNonceFor(source), file, error))
        fail("encoding a valid image failed", error);
    if (!sprig::decodeAtlasContainer(file.data(), file.size(), kKey, image, error)) fail("own container refused", error);
    if (image.width != source.width || image.height != source.height || image.rgba != source.rgba)
        fail("pixels changed on the way through", "");
    // One flipped bit anywhere is noticed.
    file[data[0] % file.size()] ^= static_cast<std::uint8_t>(1u << (data[1] % 8));
    if (sprig::decodeAtlasContainer(file.data(), file.size(), kKey, image, error))
        fail("a damaged container was accepted", "");
    return 0;
}
