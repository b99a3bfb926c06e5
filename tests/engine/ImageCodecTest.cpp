/*
 * Checks that pictures survive encoding to PNG and decoding again, and that bad input or an
 * impossible write ends in an error message. A generated picture with a different formula for each
 * channel is the usual source, so shifted rows or swapped channels show up as a mismatch. Other
 * inputs are made by editing the encoded bytes: a forged size in the header, random damage, or a
 * cut. The file-writing test uses its own temporary folder and removes it at the end.
 */
#include "engine/assets/ImageCodec.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "engine/base/Log.h"

using namespace sprig;

namespace {

// Each channel depends on the position in its own way, with values wrapping at 256. Pixel (3,2),
// for example, holds 27, 10, 1 and 250.
Image patterned(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 9);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = static_cast<std::uint8_t>(255 - x - y);  // alpha survives, not premultiplied
        }
    return image;
}

// Callback for the stb writer, which may deliver a picture in several pieces, so each one is added
// to the end of the vector passed as context.
void appendTo(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndRowOrder) {
    for (auto [w, h] : {std::pair{1, 1}, {17, 9}, {3, 64}}) {
        Image source = patterned(w, h);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(source, png));
        // A PNG signature carries these three letters right after its first byte.
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
        Image back;
        std::string error;
        ASSERT_TRUE(decodeImage(png.data(), png.size(), back, error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgba, source.rgba);
    }
}

TEST(ImageCodec, FewerChannelsComeOutAsOpaqueRgba) {
    const std::uint8_t gray[] = {0, 128, 255, 7};
    std::vector<std::uint8_t> png;
    // Two by two pixels, one channel, two bytes per row.
    ASSERT_TRUE(stbi_write_png_to_func(appendTo, &png, 2, 2, 1, gray, 2));
    Image image;
    std::string error;
    ASSERT_TRUE(decodeImage(png.data(), png.size(), image, error)) << error;
    // Four pixels at four bytes each, whatever the channel count of the file. The gray value is
    // copied to the colour channels, so pixel (1,0) is 128 throughout and (1,1) is 7, with alpha
    // filled in as 255.
    ASSERT_EQ(image.rgba.size(), 16u);
    EXPECT_EQ(image.pixel(1, 0)[0], 128);
    EXPECT_EQ(image.pixel(1, 0)[2], 128);
    EXPECT_EQ(image.pixel(1, 0)[3], 255);
    EXPECT_EQ(image.pixel(1, 1)[1], 7);
}

TEST(ImageCodec, OversizedPictureIsRefusedBeforeDecoding) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(patterned(2, 2), png));
    // IHDR: width at byte 16, height at 20, CRC over type and data at 29.
    for (auto [w, h] : {std::pair{9000u, 2u}, {2u, 8193u}, {16384u, 16384u}}) {
        std::vector<std::uint8_t> bytes = png;
        // PNG stores numbers with the high byte first: 9000 is written as 00 00 23 28 in hex.
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        // The sum covers four type bytes and thirteen data bytes, 12 to 28. Renewing it leaves the
        // size as the one thing wrong with the header, so the refusal cannot be put down to a bad
        // checksum.
        std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17));
        for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        Image image;
        std::string error;
        EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), image, error)) << w << "x" << h;
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind("bad dimensions", 0), 0u) << error;
        EXPECT_TRUE(image.empty());
    }
}

TEST(ImageCodec, DamagedDataIsAnErrorNotACrash) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(patterned(20, 20), png));
    std::mt19937 rng(3);
    for (int round = 0; round < 1500; ++round) {
        std::vector<std::uint8_t> bytes = png;
        // Odd rounds cut the data short, possibly to nothing; even rounds change one to eight
        // bytes. The XOR value is 1 to 255, so each step really alters the byte it hits.
        if (round % 2) {
            bytes.resize(rng() % bytes.size());
        } else {
            for (int n = 1 + rng() % 8; n > 0; --n) bytes[rng() % bytes.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        }
        Image image;
        std::string error;
        if (!decodeImage(bytes.data(), bytes.size(), image, error)) {
            EXPECT_FALSE(error.empty());
        } else {
            // Damage that still decodes is accepted, but the pixel buffer must fit the reported
            // size or later pixel access would run outside it.
            EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4);
        }
    }
    const std::string text = "not a picture at all";
    Image image;
    std::string error;
    EXPECT_FALSE(decodeImage(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), image, error));
    EXPECT_FALSE(decodeImage(nullptr, 0, image, error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageCodec, WritesPngFilesAndRefusesWhatItCannot) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bop42-png-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Image source = patterned(5, 4);
    std::string reason;
    ASSERT_TRUE(writePng((dir / "a.png").string(), source, reason)) << reason;
    std::ifstream in(dir / "a.png", std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image back;
    std::string error;
    ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.rgba, source.rgba);

    Image broken = source;
    // One byte short: 79 where 5x4 pixels need 80.
    broken.rgba.pop_back();
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(encodePng(broken, out));
    EXPECT_FALSE(encodePng(Image{}, out));
    // The picture is checked before the file is made, so a refusal leaves nothing on disk.
    EXPECT_FALSE(writePng((dir / "c.png").string(), broken, reason));
    EXPECT_EQ(reason, "the image is empty or its pixels do not match its size");
    EXPECT_FALSE(fs::exists(dir / "c.png"));
    // The system's reason, and no file left behind: a missing folder, a full device.
    EXPECT_FALSE(writePng((dir / "missing" / "b.png").string(), source, reason));
    EXPECT_EQ(reason, "No such file or directory");
    // On Linux, writes to this device fail as if the disk were full; systems without it skip the
    // check.
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(writePng("/dev/full", source, reason));
        EXPECT_EQ(reason, "No space left on device");
        EXPECT_TRUE(fs::exists("/dev/full")) << "a device written through is not removed";
    }
    fs::remove_all(dir);
}

}  // namespace
