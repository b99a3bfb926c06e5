#pragma once
// Submissions per address: a token bucket each. An address starts with `burst` tokens, gains one every
// `60 / perMinute` seconds up to `burst`, and a submission takes one; without a token it is answered
// 429 with the seconds until the next one comes. Buckets that are full again are forgotten.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace bop42server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}
    // True when `address` may submit now; otherwise false with the whole seconds to wait (at least 1).
    bool take(const std::string& address, int& retryAfter, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace bop42server
