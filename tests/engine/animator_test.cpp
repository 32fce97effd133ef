// The animator: hashes, triggers, transitions, normalised time and sampled poses.
#include "engine/anim/animator.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Each test starts from a freshly built Window > Panel > Badge hierarchy and its own controller.
// The controller is kept as a member so that a test can edit its layers and hand it to the
// animator again.
struct AnimatorTest : sctest::WorldTest {
    // Idle (looping 1 s bob) --"Open"--> Open (0.5 s, child "Panel" scales 0 -> 1, "_Alpha" 0 -> 1)
    // Open --exit time 1--> Shown; any state --"Close"--> Closed.
    void SetUp() override {
        root = world->CreateObject("Window");
        panel = world->CreateObject("Panel", &root->transform());
        renderer = panel->AddComponent<MeshRenderer>();
        renderer->setSharedMaterial(Material::Create("UI"));
        badge = world->CreateObject("Badge", &panel->transform());

        auto idle = AnimationClip::Create("idle", 1, true);
        // An empty path animates the animator's own object, here Window. Its y rises to 1 at 0.5 s
        // and returns to 0 at 1 s, so the loop joins without a jump.
        idle->AddCurve("", AnimProperty::LocalPosition,
                       {{0, {0, 0, 0, 0}}, {0.5f, {0, 1, 0, 0}}, {1, {0, 0, 0, 0}}});
        auto open = AnimationClip::Create("open", 0.5f, false);
        open->AddCurve("Panel", AnimProperty::LocalScale,
                       {{0, {0, 0, 0, 0}}, {0.5f, {1, 1, 1, 0}}});
        open->AddCurve("Panel", AnimProperty::MaterialFloat,
                       {{0, {0, 0, 0, 0}}, {0.5f, {1, 0, 0, 0}}}, "_Alpha");
        // Paths are relative to the animator's object and name each level, so Badge is reached
        // through Panel. The key at 0.25 s turns it on halfway through the clip.
        open->AddCurve("Panel/Badge", AnimProperty::Active,
                       {{0, {0, 0, 0, 0}}, {0.25f, {1, 0, 0, 0}}});
        open->AddEvent(0.25f, "OnHalf");
        auto shown = AnimationClip::Create("shown", 2, true);
        auto closed = AnimationClip::Create("closed", 0.25f, false);
        closed->AddCurve("Panel", AnimProperty::MaterialColor,
                         {{0, {1, 1, 1, 1}}, {0.25f, {1, 0, 0, 0}}}, "_Color");

        controller = AnimatorController::Create();
        // No default state is set explicitly; the layer starts in Idle, the first state added.
        controller->AddState("Idle", idle);
        controller->AddState("Open", open);
        controller->AddState("Shown", shown);
        controller->AddState("Closed", closed);
        controller->AddTransition({.from = "Idle", .to = "Open", .trigger = "Open"});
        // Exit time is in clip lengths, not seconds: 1 means the whole 0.5 s of Open has played.
        // No trigger is needed.
        controller->AddTransition(
            {.from = "Open", .to = "Shown", .hasExitTime = true, .exitTime = 1});
        // An empty source name stands for any state.
        controller->AddTransition({.from = "", .to = "Closed", .trigger = "Close"});

        animator = root->AddComponent<Animator>();
        animator->setController(controller);
        animator->onEvent = [this](const AnimationEvent& e) { events.push_back(e.functionName); };
    }

    AnimatorStateInfo Info() const { return animator->GetCurrentAnimatorStateInfo(0); }
    // Full path hashes cover the layer name, a dot and the state name, so this helper takes the
    // bare state name and works for layer 0 only.
    bool In(const char* state) const {
        return Info().fullPathHash == Animator::StringToHash(std::string("Base Layer.") + state);
    }

    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    GameObject* badge = nullptr;
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<AnimatorController> controller;
    Animator* animator = nullptr;
    std::vector<std::string> events;
};

TEST(AnimatorHash, IsCrc32AndDeterministic) {
    // This is the standard CRC-32 check value for these nine digits. Its top bit is set, so the
    // hash is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")), 0xCBF43926u);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_EQ(Animator::StringToHash("Base Layer.Open"),
              Animator::StringToHash(std::string("Base Layer.") + "Open"));
    EXPECT_NE(Animator::StringToHash("Open"), Animator::StringToHash("open"));
}

TEST_F(AnimatorTest, StartsInDefaultStateWithHashesOfLayerAndName) {
    world->Step();
    AnimatorStateInfo info = Info();
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_TRUE(info.loop);
    EXPECT_FLOAT_EQ(info.length, 1);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, LoopingStateKeepsCountingAndWrapsItsPose) {
    // 75 frames at 60 fps (the animator's first Update is on frame 1): 1.25 s into a 1 s loop.
    world->RunFrames(75);
    EXPECT_NEAR(Info().normalizedTime, 1.25f, 1e-3);
    EXPECT_NEAR(root->transform().localPosition().y, 0.5f, 1e-3)
        << "a quarter into the second loop";
    // Another 180 frames add 3 s, so 1.25 becomes 4.25: the whole part counts finished loops and
    // the fraction is the place in the current one.
    world->RunFrames(60 * 3);
    EXPECT_NEAR(Info().normalizedTime, 4.25f, 1e-3);
}

TEST_F(AnimatorTest, TriggerTakesTransitionOnceAndIsConsumed) {
    world->RunFrames(10);
    animator->SetTrigger("Open");
    EXPECT_TRUE(animator->IsTriggerSet("Open"));
    world->Step();
    EXPECT_TRUE(In("Open"));
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
    EXPECT_FALSE(Info().loop);
    EXPECT_FLOAT_EQ(Info().length, 0.5f);
    // A trigger with no transition from here stays set.
    animator->SetTrigger("Open");
    // One frame moves Open on by only 1/30 of its length, so the exit time is not reached, and no
    // transition out of Open uses this trigger.
    world->Step();
    EXPECT_TRUE(animator->IsTriggerSet("Open"));
    animator->ResetTrigger("Open");
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
}

TEST_F(AnimatorTest, NonLoopingStateReachesOneHoldsItsLastPoseThenExitTimeMovesOn) {
    // Without the exit transition to see the held pose.
    std::erase_if(controller->layers[0].transitions,
                  [](const AnimatorTransition& t) { return t.from == "Open"; });
    // Only the transition leaving Open was removed; the any-state one has an empty source and
    // stays.
    animator->setController(controller);
    world->Step();
    animator->SetTrigger("Open");
    bool sawHalf = false;
    world->StepUntil(
        [&] {
            // A frame advances normalised time by about 0.033, so this 0.1 wide window catches a
            // few frames just after Badge's key at 0.25 s.
            if (Info().normalizedTime >= 0.5f && Info().normalizedTime < 0.6f) {
                sawHalf = true;
                // Scale runs from 0 to 1 over the clip's whole length, so it equals normalised
                // time: 0.25 s gives 0.5 for both.
                EXPECT_NEAR(panel->transform().localScale().x, Info().normalizedTime, 1e-4);
                EXPECT_TRUE(badge->activeSelf());
            }
            return Info().normalizedTime >= 1;
        },
        5);
    // The checks inside the predicate run only if a frame lands in the window; this makes sure
    // that one did.
    EXPECT_TRUE(sawHalf);
    EXPECT_TRUE(In("Open"));
    world->RunFrames(60);
    // 60 frames are 1 s, two more lengths of the 0.5 s clip, which takes the time from 1 to about
    // 3 while the pose stays at the last key.
    EXPECT_GT(Info().normalizedTime, 2.5f) << "keeps growing past 1";
    EXPECT_EQ(panel->transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(renderer->material()->GetFloat("_Alpha"), 1.0f);
    EXPECT_EQ(renderer->sharedMaterial()->GetFloat("_Alpha"), 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"OnHalf"}) << "event fires once";
}

TEST_F(AnimatorTest, ExitTimeTransitionLetsAWaiterSeeTheEnd) {
    world->Step();
    animator->SetTrigger("Open");
    float lastOpenTime = 0;
    world->StepUntil(
        [&] {
            // The predicate also records Open's time after each step, so the value left at the end
            // is from the last frame before the switch.
            if (In("Open")) lastOpenTime = Info().normalizedTime;
            return In("Shown");
        },
        5);
    EXPECT_TRUE(In("Shown"));
    EXPECT_GE(lastOpenTime, 1.0f) << "the last frame of Open reports normalizedTime >= 1";
    // Shown starts from its own beginning: 0.05 of its 2 s clip is 0.1 s, or six frames.
    EXPECT_LT(Info().normalizedTime, 0.05f);
}

TEST_F(AnimatorTest, AnyStateTransitionFromEveryStateButNotIntoItself) {
    world->Step();
    animator->SetTrigger("Close");
    world->Step();
    EXPECT_TRUE(In("Closed"));
    animator->SetTrigger("Close");
    world->RunFrames(30);
    EXPECT_TRUE(In("Closed"));
    EXPECT_GT(Info().normalizedTime, 1.5f) << "not restarted by its own any-state transition";
    // The 30 frames last 0.5 s, twice the clip, so the colour holds its last key.
    EXPECT_EQ(renderer->material()->GetColor("_Color"), Color(1, 0, 0, 0));
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownStatesAreRefused) {
    // The last argument is the normalised start time. No world step runs in this test, so state
    // and pose must change inside Play itself.
    EXPECT_TRUE(animator->Play("Open", 0, 1));
    EXPECT_TRUE(In("Open"));
    EXPECT_FLOAT_EQ(Info().normalizedTime, 1);
    EXPECT_EQ(panel->transform().localScale(), Vec3(1, 1, 1)) << "pose sampled at once";
    EXPECT_TRUE(animator->Play("Base Layer.Idle"));
    EXPECT_TRUE(In("Idle"));
    // Play also takes a hash, here that of the short name without the layer.
    EXPECT_TRUE(animator->Play(Animator::StringToHash("Shown")));
    EXPECT_TRUE(In("Shown"));
    EXPECT_FALSE(animator->Play("Missing"));
    // The controller has a single layer, so index 3 is refused; a refused Play leaves the current
    // state alone.
    EXPECT_FALSE(animator->Play("Idle", 3));
    EXPECT_TRUE(In("Shown"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(5).fullPathHash, 0);
}

TEST_F(AnimatorTest, CrossFadeReportsTransitionThenArrives) {
    controller->layers[0].transitions[1].duration =
        0.25f;  // Idle -> Open fades (index after any-state)
    // Idle -> Open was added first but sits at index 1, because the any-state transition is
    // ordered ahead of it. If that order changed, index 1 would be another transition and the test
    // stops here.
    ASSERT_EQ(controller->layers[0].transitions[1].to, "Open");
    animator->setController(controller);
    world->Step();
    animator->SetTrigger("Open");
    world->Step();
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(In("Idle")) << "current stays the source while fading";
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("Open"));
    // The 0.25 s fade takes 15 frames; 16 pass its end but stay well short of Open's exit time.
    world->RunFrames(16);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(In("Open"));
}

TEST_F(AnimatorTest, SecondLayerRunsOnItsOwnWithItsName) {
    auto blink = AnimationClip::Create("blink", 0.5f, true);
    int layer = controller->AddLayer("Overlay");
    controller->AddState("Blink", blink, 2, layer);
    animator->setController(controller);
    world->RunFrames(15);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(1);
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Overlay.Blink"));
    // 15 frames are 0.25 s, doubled by the speed to 0.5 s of clip time, which is one full length.
    EXPECT_NEAR(info.normalizedTime, 1.0f, 0.05f) << "speed 2 on a 0.5 s clip";
    EXPECT_EQ(animator->layerCount(), 2);
}

TEST_F(AnimatorTest, DestroyedTargetIsSkippedAndReenableRestartsFromDefault) {
    world->Step();
    animator->SetTrigger("Open");
    world->Step();
    // From here on panel and renderer point at destroyed objects, so the test uses only root and
    // the animator.
    world->Destroy(panel);
    world->RunFrames(5);  // must not touch the gone panel
    EXPECT_TRUE(In("Open"));
    // Switching the object off and on drops the running state, and Idle is current again without a
    // world step.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(In("Idle"));
}

}  // namespace
