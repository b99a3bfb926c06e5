#pragma once
// Picture files to and from the engine's RGBA images: PNG and the other formats stb_image reads
// (JPEG, BMP, TGA, GIF's first frame, ...), and PNG out for the asset tools.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Image.h"

namespace sprig {

constexpr int kImageMaxDimension = 8192;

// Always gives 8-bit RGBA, rows from the top. Pictures wider or taller than kImageMaxDimension are
// refused before any pixel memory is taken. On failure `error` says why (the caller names the file).
bool decodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

bool encodePng(const Image& image, std::vector<std::uint8_t>& out);
// On failure nothing is left at `path` and `reason` says why (the system's reason when the file could
// not be written).
bool writePng(const std::string& path, const Image& image, std::string& reason);

}  // namespace sprig
