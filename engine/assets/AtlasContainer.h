#pragma once
// The container the atlas textures ship in (the game names them *.pvr.ccz): the RGBA pixels,
// zlib-compressed, sealed with AES-128-GCM under the game's atlas key.
//
// Layout, little-endian:
//   "SPRC", u8 version = 1, u8 cipher = 1 (AES-128-GCM), u16 reserved = 0,
//   u32 width, u32 height, u32 payloadSize, 12-byte nonce, 16-byte GCM tag, payloadSize bytes of ciphertext.
// The plaintext is the zlib stream of width*height*4 bytes, rows from the top. The header bytes before
// the nonce are authenticated with the pixels, so no header field can be changed unnoticed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Image.h"

namespace sprig {

// The 128-bit key as four 32-bit parts; the key bytes are the parts in order, each big-endian.
struct AtlasKey {
    std::uint32_t parts[4] = {0, 0, 0, 0};
};

// The key the game hands over, part by part, before it loads an atlas.
class AtlasKeyring {
public:
    static void setKeyPart(int index, std::uint32_t value);  // index 0..3
    static AtlasKey current();
    static bool isComplete();  // all four parts have been set
    static void clear();
};

using AtlasNonce = std::array<std::uint8_t, 12>;

constexpr std::size_t kAtlasHeaderSize = 20;  // magic to payloadSize
constexpr std::size_t kAtlasPreambleSize = kAtlasHeaderSize + 12 + 16;  // header, nonce, tag
constexpr int kAtlasMaxDimension = 8192;

// Seals an image with a fresh random nonce.
bool encodeAtlasContainer(const Image& image, const AtlasKey& key, std::vector<std::uint8_t>& out, std::string& error);
// Seals with the given nonce, so the asset build gives the same bytes every time. A nonce must never
// seal two different images under one key: use atlasNonceFor().
bool encodeAtlasContainer(const Image& image, const AtlasKey& key, const AtlasNonce& nonce,
                          std::vector<std::uint8_t>& out, std::string& error);
// A nonce drawn from the image's own contents: equal images give equal files, different ones differ.
AtlasNonce atlasNonceFor(const Image& image);

// Opens a container. On failure `error` is one of "not an atlas container", "unsupported version",
// "unsupported cipher", "truncated", "trailing bytes after the payload", "bad dimensions",
// "wrong key or damaged file", "decompression failed".
bool decodeAtlasContainer(const std::uint8_t* data, std::size_t size, const AtlasKey& key, Image& out,
                          std::string& error);

}  // namespace sprig
