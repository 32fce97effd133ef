// A routine waiting on an animator state ends when the state reaches its end or changes.
#include "app/core/wait_for_animate.h"

#include "support/test_support.h"

namespace {

using Services::WaitForAnimate;

// Runs the wait inside a real routine and notes the world time at which it resumes. The animator
// must be set before Wait() is started, since the routine builds its WaitForAnimate from that
// field.
class Waiter : public engine::Component {
  public:
    engine::Animator* animator = nullptr;
    bool done = false;
    double endedAt = -1;
    engine::Routine Wait() {
        WaitForAnimate wait(animator, 0);
        co_await wait;
        done = true;
        endedAt = world().time();
    }
};

class WaitForAnimateTest : public sctest::WorldTest {
  protected:
    // Open is added first and is the state the animator starts in. Both clips have length 1, which
    // sets when a wait on either state ends.
    engine::Animator* MakeAnimator() {
        auto controller = engine::AnimatorController::Create();
        controller->AddState("Open", engine::AnimationClip::Create("open", 1.0f));
        controller->AddState("Close", engine::AnimationClip::Create("close", 1.0f));
        auto* animator = world->CreateObject("car")->AddComponent<engine::Animator>();
        animator->setController(controller);
        return animator;
    }
};

TEST_F(WaitForAnimateTest, RecordsTheCurrentStateAndWaitsForItsEnd) {
    engine::Animator* animator = MakeAnimator();
    WaitForAnimate wait(animator, 0);
    // The hash is taken from the full path, layer name included, not from the bare state name.
    EXPECT_EQ(wait.lastStateHash(), engine::Animator::StringToHash("Base Layer.Open"));
    EXPECT_TRUE(wait.keepWaiting());

    auto* waiter = world->CreateObject("w")->AddComponent<Waiter>();
    waiter->animator = animator;
    waiter->StartRoutine(waiter->Wait());
    ASSERT_TRUE(StepUntil([&] { return waiter->done; }, 3));
    // The clip ends at 1.0; three frames of slack cover the steps until the routine resumes.
    EXPECT_NEAR(waiter->endedAt, 1.0, 3.0 / 60);
}

TEST_F(WaitForAnimateTest, StateChangeOrGoneAnimatorEndsTheWait) {
    engine::Animator* animator = MakeAnimator();
    WaitForAnimate wait(animator, 0);
    // Five frames are far from the clip's end, so only the change of state can end this wait.
    Frames(5);
    EXPECT_TRUE(wait.keepWaiting());
    ASSERT_TRUE(animator->Play("Close"));
    // No frame passes after Play, so the new state must be visible at once.
    EXPECT_FALSE(wait.keepWaiting());

    WaitForAnimate other;
    // Here the state is given by its hash rather than read from the animator at construction.
    other.Init(animator, 0, engine::Animator::StringToHash("Base Layer.Close"));
    EXPECT_TRUE(other.keepWaiting());
    // A wait on a destroyed animator must count as finished, or its routine would never resume.
    // The local animator pointer dangles from here on.
    world->DestroyImmediate(&animator->gameObject());
    EXPECT_FALSE(other.keepWaiting());
    EXPECT_TRUE(other.IsCompleted());
}

}  // namespace
