#pragma once
// Screenshots of one frame taken at different sizes, brought to one size and compared the way an eye
// would: region by region, so a picture broken into shifted strips shows while resampling noise along
// thin outlines does not.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Image.h"

namespace e2e {

// `image` shrunk to width x height, each output pixel the area-weighted mean of the pixels it covers.
inline sprig::Image shrunk(const sprig::Image& image, int width, int height) {
    sprig::Image out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    const double fx = static_cast<double>(image.width) / width, fy = static_cast<double>(image.height) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * fy, y1 = std::min<double>((y + 1) * fy, image.height);
        for (int x = 0; x < width; ++x) {
            const double x0 = x * fx, x1 = std::min<double>((x + 1) * fx, image.width);
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = static_cast<int>(y0); sy < y1; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < x1; ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(sy) * image.width + sx) * 4;
                    for (int k = 0; k < 4; ++k) sum[k] += w * p[k];
                    area += w;
                }
            }
            std::uint8_t* q = out.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            for (int k = 0; k < 4; ++k) q[k] = static_cast<std::uint8_t>(std::lround(sum[k] / area));
        }
    }
    return out;
}

// The largest mean difference (0..255, colour channels) over the blocks of `block` x `block` pixels that
// tile two pictures of one size.
inline double worstBlockDifference(const sprig::Image& a, const sprig::Image& b, int block) {
    double worst = 0;
    for (int by = 0; by + block <= a.height; by += block) {
        for (int bx = 0; bx + block <= a.width; bx += block) {
            double sum = 0;
            for (int y = by; y < by + block; ++y) {
                for (int x = bx; x < bx + block; ++x) {
                    const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
                    for (int k = 0; k < 3; ++k) sum += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
                }
            }
            worst = std::max(worst, sum / (3.0 * block * block));
        }
    }
    return worst;
}

}  // namespace e2e
