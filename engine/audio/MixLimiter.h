#pragma once
// The last stage of the mix, between the summed voices and the device: whatever music and effects
// play at once, no sample leaves louder than the ceiling, so the sum is never clipped into a crackle.
//
// A peak limiter with no look-ahead: when a frame (one sample of every channel) would pass the
// ceiling, the gain drops at once to exactly what brings it there, so the ceiling holds for every
// frame, not only on average; afterwards the gain comes back up smoothly (the release), so a loud
// moment ducks the mix for a fraction of a second instead of cutting into each wave. A mix that stays
// under the ceiling passes bit for bit.
//
// The mix must reach it unclipped: float samples, where a sum above 1 is still the sum.
#include <cstddef>

namespace sprig {

class MixLimiter {
public:
    // ceiling: the largest sample magnitude let out (0.89 is -1 dBFS); release: seconds for the gain
    // to come most of the way back after a peak.
    MixLimiter(int sampleRate, int channels, float ceiling = 0.89f, float releaseSeconds = 0.12f);

    // Limits `frames` interleaved frames in place.
    void process(float* samples, std::size_t frames);

    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }

private:
    int channels_;
    float ceiling_;
    float releasePerFrame_;  // the fraction of the way back to 1 the gain goes in one frame
    float gain_ = 1.0f;
};

}  // namespace sprig
