#include "platform/accelerometer/accelerometer.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

class AccelerometerTest : public sctest::WorldTest {};

TEST_F(AccelerometerTest, RestsAtOneGDownAndAShakeIsABurstOfSameWayChanges) {
    Frames(1);
    EXPECT_EQ(platform::Accelerometer::acceleration(), platform::Accelerometer::kRest);
    platform::Accelerometer::Shake();
    EXPECT_EQ(platform::Accelerometer::acceleration(), platform::Accelerometer::kRest)
        << "starts next frame";
    std::vector<engine::Vec3> samples{platform::Accelerometer::kRest};
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        samples.push_back(platform::Accelerometer::acceleration());
        EXPECT_EQ(platform::Accelerometer::acceleration(), samples.back())
            << "one sample per frame";
    }
    int strongSameWay = 0;
    engine::Vec3 first(0);
    for (size_t i = 1; i < samples.size(); ++i) {
        const engine::Vec3 change = samples[i - 1] - samples[i];
        if (glm::length(change) <= 2.0f) continue;
        if (strongSameWay == 0) first = change;
        if (glm::dot(first, change) > 0) ++strongSameWay;
    }
    EXPECT_GE(strongSameWay, 2);
    EXPECT_FALSE(platform::Accelerometer::shaking());
    EXPECT_EQ(samples.back(), platform::Accelerometer::kRest);
}

}  // namespace
