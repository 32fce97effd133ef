#pragma once
// The spacing of reconnection attempts: the first retry after kFirstSeconds, each further one
// twice as long as the last up to kMaxSeconds, and back to the first after a success. Wait()
// spreads a delay by up to a fifth either way, so many installs that lost the same broker do
// not all return in step.
#include <random>

namespace platform {

class RetryBackoff {
  public:
    static constexpr double kFirstSeconds = 0.25;
    static constexpr double kMaxSeconds = 5;
    static constexpr double kJitter = 0.2;

    // The delay before the next attempt, without jitter; each call doubles the one after.
    double Next();
    // After an accepted connection: the next failure is retried quickly again.
    void Reset() { _next = kFirstSeconds; }

    // delay spread by unit in [-1, 1]: delay * (1 + kJitter * unit).
    static double Jittered(double delay, double unit);
    // delay with a random spread.
    double Spread(double delay);
    // Next() with a random spread.
    double NextWait() { return Spread(Next()); }

  private:
    double _next = kFirstSeconds;
    std::minstd_rand _random{std::random_device{}()};
};

}  // namespace platform
