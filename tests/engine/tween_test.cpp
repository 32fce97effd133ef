// Tweens: exact end values, completion order, ownership, easing endpoints.
#include "engine/core/tween.h"

#include <cmath>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

using TweenTest = sctest::WorldTest;

TEST_F(TweenTest, LastStepLandsExactlyOnEndValueThenCompletes) {
    GameObject* go = world->CreateObject("t");
    // Durations that do not divide into 1/60 steps, and eases that overshoot.
    const float durations[] = {0.1f, 0.33f, 1.0f, 0.7f};
    const Ease eases[] = {Ease::Linear, Ease::OutBack, Ease::InOutCubic, Ease::OutBounce};
    for (float d : durations) {
        for (Ease e : eases) {
            // The callbacks hold references to these locals, so the tween must be over before the
            // loop body ends. The ASSERT on completions leaves the test if it is not.
            std::vector<float> steps;
            int completions = 0;
            float valueAtCompletion = -1;
            Tween::Value(*go, 3.0f, 7.5f, d)
                .SetEase(e)
                .OnUpdate([&](float v) { steps.push_back(v); })
                .OnComplete([&] {
                    ++completions;
                    // Reading the last step inside the callback shows that the final update ran
                    // before completion; -1 would mean that no update came first.
                    valueAtCompletion = steps.empty() ? -1 : steps.back();
                    EXPECT_EQ(steps.back(), 7.5f);
                });
            // The limit of d + 1 ends the wait even if the tween never completes. The three frames
            // after it would reveal a second completion or a late update.
            world->StepUntil([&] { return completions > 0; }, d + 1);
            world->RunFrames(3);
            ASSERT_EQ(completions, 1);
            EXPECT_EQ(steps.back(), 7.5f) << "duration " << d;
            EXPECT_EQ(valueAtCompletion, 7.5f);
            // No earlier step already reached the end (it would have completed early).
            int atEnd = 0;
            // Each comparison adds 0 or 1, so this counts exact hits. An overshooting ease may
            // pass 7.5 on its way, but only the final step may equal it.
            for (float v : steps) atEnd += v == 7.5f;
            EXPECT_EQ(atEnd, 1) << "duration " << d;
        }
    }
}

TEST_F(TweenTest, MoveLandsExactlyOnTargetPosition) {
    GameObject* go = world->CreateObject("m");
    go->transform().setPosition({1, 2, 3});
    bool done = false;
    // In float arithmetic 2 + (0.1f - 2) does not give back 0.1f, so a last step computed from
    // start and difference would end slightly off the target.
    Tween::Move(*go, {-4.25f, 0.1f, 9}, 0.37f).SetEase(Ease::OutExpo).OnComplete([&] {
        done = true;
    });
    world->StepUntil([&] { return done; }, 2);
    EXPECT_EQ(go->transform().position(), Vec3(-4.25f, 0.1f, 9));
}

TEST_F(TweenTest, TweensDieWithTheirOwnerWithoutCallbacks) {
    GameObject* go = world->CreateObject("owner");
    int updates = 0, completes = 0;
    Tween::Value(*go, 0, 1, 0.5f).OnUpdate([&](float) { ++updates; }).OnComplete([&] {
        ++completes;
    });
    world->RunFrames(3);
    int before = updates;
    world->Destroy(go);
    // Sixty frames outlast the half-second tween, so one that survived its owner would have
    // completed by now.
    world->RunFrames(60);
    EXPECT_LE(updates, before + 1) << "at most the frame of the deferred destroy";
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(world->tweens().aliveCount(), 0u);
}

TEST_F(TweenTest, KillAllStopsWithoutCompletion) {
    GameObject* go = world->CreateObject("owner");
    int completes = 0;
    Tween::Value(*go, 0, 1, 0.2f).OnComplete([&] { ++completes; });
    world->Step();
    // The tween must be seen running first, or the same check after KillAll would say nothing
    // about the kill.
    EXPECT_TRUE(Tween::IsTweening(*go));
    Tween::KillAll(*go);
    world->RunFrames(30);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(Tween::IsTweening(*go));
}

TEST_F(TweenTest, TwoTweensOnOneValueBothWriteEachFrame) {
    GameObject* go = world->CreateObject("v");
    float value = 0;
    std::vector<int> writers;
    Tween::Value(*go, 0, 10, 1).OnUpdate([&](float v) {
        value = v;
        writers.push_back(1);
    });
    Tween::Value(*go, 100, 200, 1).OnUpdate([&](float v) {
        value = v;
        writers.push_back(2);
    });
    world->RunFrames(10);
    // Two tweens over 10 frames make 20 writes. The loop reads them in pairs and relies on this
    // being an ASSERT, because i + 1 would run past the end of an odd count.
    ASSERT_EQ(writers.size(), 20u);
    for (size_t i = 0; i < writers.size(); i += 2) {
        EXPECT_EQ(writers[i], 1);
        EXPECT_EQ(writers[i + 1], 2);
    }
    // The first tween's range ends at 10, so a value above 100 can only come from the second,
    // which was created later and updates later.
    EXPECT_GT(value, 100.0f) << "the later tween writes last";
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The loop relies on the eases being numbered from 0 without gaps and on InOutBounce being the
    // last. An ease added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << i;
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << i;
    }
    EXPECT_LT(Evaluate(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.5f), 0.5f, 1e-6);
    float peak = 0;
    // The overshoot lies somewhere inside the range, so 101 samples, 0.01 apart, look for the peak
    // instead of testing one chosen point.
    for (int k = 0; k <= 100; ++k) peak = std::max(peak, Evaluate(Ease::OutBack, k / 100.0f));
    EXPECT_GT(peak, 1.0f) << "OutBack overshoots";
}

}  // namespace
