#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace sprig {

MixLimiter::MixLimiter(int sampleRate, int channels, float ceiling, float releaseSeconds)
    : channels_(std::max(1, channels)),
      ceiling_(std::clamp(ceiling, 0.01f, 1.0f)),
      releasePerFrame_(1.0f - std::exp(-1.0f / (std::max(1, sampleRate) * std::max(0.001f, releaseSeconds)))) {}

void MixLimiter::process(float* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<std::size_t>(channels_);
        float peak = 0.0f;
        bool finite = true;
        for (int c = 0; c < channels_; ++c) {
            finite = finite && std::isfinite(frame[c]);
            peak = std::max(peak, std::fabs(frame[c]));
        }
        if (!finite) {  // a broken decoder's NaN or infinity: silence rather than a bang
            for (int c = 0; c < channels_; ++c) frame[c] = 0.0f;
            continue;
        }
        // Back towards unity, then down at once to what this frame needs.
        gain_ += (1.0f - gain_) * releasePerFrame_;
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        if (gain_ >= 1.0f) {
            gain_ = 1.0f;
            continue;
        }
        for (int c = 0; c < channels_; ++c) frame[c] *= gain_;
    }
}

}  // namespace sprig
