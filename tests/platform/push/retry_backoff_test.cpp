// The spacing of the push client's reconnection attempts.
#include "platform/push/retry_backoff.h"

#include <gtest/gtest.h>

namespace {

TEST(RetryBackoff, StartsAtAQuarterSecondDoublesToFiveAndStartsOverAfterAConnect) {
    platform::RetryBackoff backoff;
    const double expected[] = {0.25, 0.5, 1, 2, 4, 5, 5, 5};
    for (double delay : expected) EXPECT_DOUBLE_EQ(backoff.Next(), delay);
    backoff.Reset();
    EXPECT_DOUBLE_EQ(backoff.Next(), 0.25);
    EXPECT_DOUBLE_EQ(backoff.Next(), 0.5);
    backoff.Reset();
    EXPECT_DOUBLE_EQ(backoff.Next(), 0.25);
}

TEST(RetryBackoff, JitterSpreadsADelayByAFifthEitherWay) {
    struct Case {
        double delay, unit, wait;
    };
    const Case cases[] = {
        {1, -1, 0.8},    {1, 0, 1},     {1, 1, 1.2},  {5, 1, 6},
        {0.25, -1, 0.2}, {2, 0.5, 2.2}, {1, -7, 0.8}, {1, 7, 1.2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(platform::RetryBackoff::Jittered(c.delay, c.unit), c.wait)
            << c.delay << " " << c.unit;

    platform::RetryBackoff backoff;
    const double bases[] = {0.25, 0.5, 1, 2, 4, 5, 5};
    for (double base : bases) {
        const double wait = backoff.NextWait();
        EXPECT_GE(wait, base * 0.8);
        EXPECT_LE(wait, base * 1.2);
    }
}

}  // namespace
