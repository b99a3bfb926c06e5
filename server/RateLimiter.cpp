/*
 * Keeps one token bucket per address behind a single mutex and brings a bucket up to date only
 * when it is used or swept, so no timer is needed.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace bop42server {

bool RateLimiter::take(const std::string& address, int& retryAfter, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto refill = [&](Bucket& b) {
        // The default now is read before the lock is taken, so it can lie before b.at; max then
        // counts no time.
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond_);
        b.at = now;
    };
    // A sweep a minute keeps the table to the addresses still being limited.
    if (now - lastSweep_ > std::chrono::minutes(1)) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            refill(it->second);
            it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
        }
        lastSweep_ = now;
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) refill(b);
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // With 0.25 tokens at 0.1 a second, 0.75 / 0.1 = 7.5 rounds up to 8 seconds.
    retryAfter = perSecond_ > 0 ? std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_))) : 3600;
    return false;
}

}  // namespace bop42server
