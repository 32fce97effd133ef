// The easing curves, checked against the standard curves' values inside (0, 1), and as tweens use
// them: a value tween reads the curve at the fraction of its duration that has passed.
#include <cmath>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

struct Curve {
    Ease ease;
    float at[4];  // values at 0.1, 0.25, 0.5, 0.75
};
constexpr float kAt[4] = {0.1f, 0.25f, 0.5f, 0.75f};

// The standard definitions (In = slow start, Out = slow end, InOut = both; Back overshoots by
// 1.70158, Elastic rings with a period of 0.3, Bounce has four arcs).
const Curve kCurves[] = {
    {Ease::Linear, {0.100000f, 0.250000f, 0.500000f, 0.750000f}},
    {Ease::InSine, {0.012312f, 0.076120f, 0.292893f, 0.617317f}},
    {Ease::OutSine, {0.156434f, 0.382683f, 0.707107f, 0.923880f}},
    {Ease::InOutSine, {0.024472f, 0.146447f, 0.500000f, 0.853553f}},
    {Ease::InQuad, {0.010000f, 0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutQuad, {0.190000f, 0.437500f, 0.750000f, 0.937500f}},
    {Ease::InOutQuad, {0.020000f, 0.125000f, 0.500000f, 0.875000f}},
    {Ease::InCubic, {0.001000f, 0.015625f, 0.125000f, 0.421875f}},
    {Ease::OutCubic, {0.271000f, 0.578125f, 0.875000f, 0.984375f}},
    {Ease::InOutCubic, {0.004000f, 0.062500f, 0.500000f, 0.937500f}},
    {Ease::InQuart, {0.000100f, 0.003906f, 0.062500f, 0.316406f}},
    {Ease::OutQuart, {0.343900f, 0.683594f, 0.937500f, 0.996094f}},
    {Ease::InOutQuart, {0.000800f, 0.031250f, 0.500000f, 0.968750f}},
    {Ease::InQuint, {0.000010f, 0.000977f, 0.031250f, 0.237305f}},
    {Ease::OutQuint, {0.409510f, 0.762695f, 0.968750f, 0.999023f}},
    {Ease::InOutQuint, {0.000160f, 0.015625f, 0.500000f, 0.984375f}},
    {Ease::InExpo, {0.001953f, 0.005524f, 0.031250f, 0.176777f}},
    {Ease::OutExpo, {0.500000f, 0.823223f, 0.968750f, 0.994476f}},
    {Ease::InOutExpo, {0.001953f, 0.015625f, 0.500000f, 0.984375f}},
    {Ease::InCirc, {0.005013f, 0.031754f, 0.133975f, 0.338562f}},
    {Ease::OutCirc, {0.435890f, 0.661438f, 0.866025f, 0.968246f}},
    {Ease::InOutCirc, {0.010102f, 0.066987f, 0.500000f, 0.933013f}},
    {Ease::InBack, {-0.014314f, -0.064137f, -0.087698f, 0.182590f}},
    {Ease::OutBack, {0.408828f, 0.817410f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.037519f, -0.099682f, 0.500000f, 1.099682f}},
    {Ease::InElastic, {0.001953f, -0.005524f, -0.015625f, 0.088388f}},
    {Ease::OutElastic, {1.250000f, 0.911612f, 1.015625f, 1.005524f}},
    {Ease::InOutElastic, {0.000339f, 0.011969f, 0.500000f, 0.988031f}},
    {Ease::InBounce, {0.011875f, 0.027344f, 0.234375f, 0.527344f}},
    {Ease::OutBounce, {0.075625f, 0.472656f, 0.765625f, 0.972656f}},
    {Ease::InOutBounce, {0.030000f, 0.117188f, 0.500000f, 0.882812f}},
};

TEST(EaseCurve, EveryCurveMatchesTheStandardValues) {
    ASSERT_EQ(std::size(kCurves), static_cast<size_t>(Ease::InOutBounce) + 1)
        << "a curve without values";
    for (const Curve& c : kCurves) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(Evaluate(c.ease, kAt[i]), c.at[i], 2e-5f)
                << "ease " << static_cast<int>(c.ease) << " at " << kAt[i];
        }
        EXPECT_EQ(Evaluate(c.ease, 0), 0.0f) << static_cast<int>(c.ease);
        EXPECT_EQ(Evaluate(c.ease, 1), 1.0f) << static_cast<int>(c.ease);
        // Outside 0..1 the curve holds its ends.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f) << static_cast<int>(c.ease);
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f) << static_cast<int>(c.ease);
    }
}

// In and Out curves mirror each other: Out(t) = 1 - In(1 - t); InOut is In on the first half.
TEST(EaseCurve, InAndOutMirrorEachOtherAndInOutJoinsThemAtTheMiddle) {
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& f : families) {
        for (int k = 1; k < 20; ++k) {
            const float t = k / 20.0f;
            EXPECT_NEAR(Evaluate(f[1], t), 1 - Evaluate(f[0], 1 - t), 1e-5f)
                << static_cast<int>(f[1]) << " at " << t;
        }
        EXPECT_NEAR(Evaluate(f[2], 0.5f), 0.5f, 1e-5f) << static_cast<int>(f[2]);
    }
    // Back's InOut overshoots more (1.70158 x 1.525), so it is checked by its values only.
    for (int k = 1; k < 10; ++k) {
        const float t = k / 20.0f;
        EXPECT_NEAR(Evaluate(Ease::InOutCubic, t), Evaluate(Ease::InCubic, 2 * t) / 2, 1e-5f) << t;
        EXPECT_NEAR(Evaluate(Ease::InOutQuad, t), Evaluate(Ease::InQuad, 2 * t) / 2, 1e-5f) << t;
        EXPECT_NEAR(Evaluate(Ease::InOutBounce, t), Evaluate(Ease::InBounce, 2 * t) / 2, 1e-5f)
            << t;
    }
}

using EaseTweenTest = sctest::WorldTest;

// A value tween of 1 s from 2 to 6 started between frames reads the curve at 15, 30 and 45
// frames (a quarter, half and three quarters of a second).
TEST_F(EaseTweenTest, AValueTweenFollowsItsCurveAlongTheWay) {
    GameObject* owner = world->CreateObject("owner");
    for (const Curve& c : kCurves) {
        std::vector<std::pair<int64_t, float>> steps;
        bool done = false;
        Tween::Value(*owner, 2, 6, 1.0f)
            .SetEase(c.ease)
            .OnUpdate([&](float v) { steps.emplace_back(world->frameCount(), v); })
            .OnComplete([&] { done = true; });
        const int64_t start = world->frameCount();
        ASSERT_TRUE(world->StepUntil([&] { return done; }, 2)) << static_cast<int>(c.ease);
        for (int i = 1; i < 4; ++i) {
            const int64_t frame = start + static_cast<int64_t>(std::lround(kAt[i] * 60));
            bool found = false;
            for (const auto& [f, v] : steps) {
                if (f != frame) continue;
                found = true;
                EXPECT_NEAR(v, 2 + 4 * c.at[i], 1e-4f)
                    << "ease " << static_cast<int>(c.ease) << " at " << kAt[i];
            }
            EXPECT_TRUE(found) << "no step on frame " << frame;
        }
        EXPECT_EQ(steps.back().second, 6.0f);
        EXPECT_EQ(steps.back().first, start + 60) << "a 1 s tween ends on the 60th frame";
    }
}

}  // namespace
