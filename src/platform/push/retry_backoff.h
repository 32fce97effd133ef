#pragma once
// The spacing of reconnection attempts: the first retry after FIRST_SECONDS, each further one
// twice as long as the last up to MAX_SECONDS, and back to the first after a success. Wait()
// spreads a delay by up to a fifth either way, so many installs that lost the same broker do
// not all return in step.
#include <random>

namespace platform {

class RetryBackoff {
  public:
    static constexpr double FIRST_SECONDS = 0.25;
    static constexpr double MAX_SECONDS = 5;
    static constexpr double JITTER = 0.2;

    // The delay before the next attempt, without jitter; each call doubles the one after.
    double Next();
    // After an accepted connection: the next failure is retried quickly again.
    void Reset() { _next = FIRST_SECONDS; }

    // delay spread by unit in [-1, 1]: delay * (1 + JITTER * unit).
    static double Jittered(double delay, double unit);
    // delay with a random spread.
    double Spread(double delay);
    // Next() with a random spread.
    double NextWait() { return Spread(Next()); }

  private:
    double _next = FIRST_SECONDS;
    std::minstd_rand _random{std::random_device{}()};
};

}  // namespace platform
