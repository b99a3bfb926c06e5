// The mix's last stage: music and any number of effects summed past full scale come out under the
// ceiling in every frame; a quiet mix passes untouched; after a peak the gain comes back smoothly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/MixLimiter.h"

namespace {

constexpr int kRate = 44100;

// `seconds` of stereo: a sine of `amplitude` (left) and its cosine (right).
std::vector<float> tone(float amplitude, float hz, double seconds) {
    std::vector<float> out;
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double p = 2 * M_PI * hz * i / kRate;
        out.push_back(static_cast<float>(amplitude * std::sin(p)));
        out.push_back(static_cast<float>(amplitude * std::cos(p)));
    }
    return out;
}

float peakOf(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

TEST(MixLimiter, NoFrameLeavesAboveTheCeilingWhateverIsSummed) {
    // Amplitudes of the sum: music alone, music with an effect, eight effects at once, a wild value.
    for (float amplitude : {0.95f, 1.34f, 5.7f, 400.0f}) {
        SCOPED_TRACE(amplitude);
        sprig::MixLimiter limiter(kRate, 2);
        std::vector<float> mix = tone(amplitude, 440, 0.5);
        // Processed in device-sized pieces, as the mixer hands them over.
        for (std::size_t at = 0; at < mix.size(); at += 2048)
            limiter.process(mix.data() + at, std::min<std::size_t>(1024, (mix.size() - at) / 2));
        EXPECT_LE(peakOf(mix), limiter.ceiling() * 1.0001f);
        if (amplitude < 2) {
            EXPECT_GT(peakOf(mix), limiter.ceiling() * 0.95f);  // limited, not muted
        }
    }
}

TEST(MixLimiter, AQuietMixPassesUntouchedAndTheGainComesBackAfterAPeak) {
    sprig::MixLimiter limiter(kRate, 2);
    std::vector<float> quiet = tone(0.6f, 330, 0.2);
    const std::vector<float> original = quiet;
    limiter.process(quiet.data(), quiet.size() / 2);
    EXPECT_EQ(quiet, original);

    // A loud burst, then the quiet tone again: ducked just after, whole again half a second later.
    std::vector<float> burst = tone(3.0f, 330, 0.05);
    limiter.process(burst.data(), burst.size() / 2);
    EXPECT_LT(limiter.gain(), 0.35f);
    std::vector<float> after = tone(0.6f, 330, 0.6);
    limiter.process(after.data(), after.size() / 2);
    const std::size_t tenth = kRate / 10 * 2;
    EXPECT_LT(peakOf(after, 0, tenth), 0.5f);
    EXPECT_GT(peakOf(after, after.size() - tenth), 0.59f);
    EXPECT_GT(limiter.gain(), 0.98f);
}

TEST(MixLimiter, ABrokenSampleBecomesSilenceNotABang) {
    sprig::MixLimiter limiter(kRate, 2);
    std::vector<float> mix = {0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.2f,
                              0.3f, 0.3f};
    limiter.process(mix.data(), 3);
    EXPECT_EQ(mix[0], 0.0f);
    EXPECT_EQ(mix[1], 0.0f);
    EXPECT_EQ(mix[2], 0.0f);
    EXPECT_FLOAT_EQ(mix[4], 0.3f);
}

}  // namespace
