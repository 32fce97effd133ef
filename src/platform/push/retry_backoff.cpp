/*
 * Computes growing, capped retry delays and spreads them randomly.
 */
#include "platform/push/retry_backoff.h"

#include <algorithm>

namespace platform {

double RetryBackoff::Next() {
    const double delay = _next;
    // Successive calls return 0.25, 0.5, 1, 2, 4, 5, 5; jitter comes after the cap, so a wait can
    // reach 6.
    _next = std::min(_next * 2, kMaxSeconds);
    return delay;
}

double RetryBackoff::Jittered(double delay, double unit) {
    return delay * (1 + kJitter * std::clamp(unit, -1.0, 1.0));
}

double RetryBackoff::Spread(double delay) {
    std::uniform_real_distribution<double> unit(-1, 1);
    return Jittered(delay, unit(_random));
}

}  // namespace platform
