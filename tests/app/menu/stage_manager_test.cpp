// Loading and unloading the stage, the manager's accessors, the named animations reaching the
// base's and the car's animators, and a template without its base.
#include "app/menu/stage_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/prefab_loader.h"
#include "app/templates/app_bootstrap.h"
#include "engine/core/templates.h"
#include "stage_fixture.h"

namespace {

using Motif::StageAnimateType;
using stagetest::StageTest;

// Stages are looked for among the root objects, so one nested under another object is not counted.
// An object whose destruction has been requested is skipped, so the count is right in the same
// frame as an unload, before the object is gone.
int StageObjects(engine::World& w) {
    int n = 0;
    for (engine::GameObject* o : w.RootObjects())
        if (o->GetComponent<Motif::Stage>() && !o->destroyRequested()) ++n;
    return n;
}

// A null animator reads as "not in this state", so an EXPECT_FALSE on it would pass for the wrong
// reason; the test that expects false checks both animators for null beforehand.
bool InState(engine::Animator* a, const char* name) {
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(name);
}

TEST_F(StageTest, TheFirstFrameLoadsTheStageOnceAndPublishesTheManager) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(Motif::StageManager::Origin(), manager);
    EXPECT_TRUE(manager->isDone());
    EXPECT_EQ(log.Count("Stage Loaded"), 1);
    EXPECT_TRUE(log.Contains("Stage Loaded : True"));
    EXPECT_TRUE(stage->gameObject().surviveSceneChange());
    EXPECT_EQ(StageObjects(*world), 1);
    // The camera's place, the point behind the car, the buttons and labels.
    const engine::Vec3 cam = manager->cameraPos();
    EXPECT_NEAR(cam.y, 1.7f, 1e-5f);
    EXPECT_NE(manager->carBackViewPoint(), nullptr);
    EXPECT_NE(manager->btnPlaneta(), nullptr);
    EXPECT_NE(manager->btnSetting(), nullptr);
    EXPECT_NE(manager->btnTutorial(), nullptr);
    EXPECT_NE(manager->btnSetting(), manager->btnTutorial());
    EXPECT_NE(manager->labelSetting(), nullptr);
    EXPECT_NE(manager->labelTutorial(), nullptr);
    EXPECT_NE(manager->labelResetCamera(), nullptr);
    EXPECT_EQ(manager->stageMenu(), stage->stageMenu.get());
    // A second manager does not take Origin.
    auto* other = world->CreateObject("Other")->AddComponent<Motif::StageManager>();
    Frames(2);
    EXPECT_EQ(Motif::StageManager::Origin(), manager);
    (void)other;
}

// Three loads meet here: the two explicit ones and the one from the manager's first frame. They
// have to share one pending load, with each caller's function kept, or the scene would end up with
// several stages or a lost callback.
TEST_F(StageTest, LoadsWhileOneIsPendingMakeOneStageAndCallEveryCallerBack) {
    root = world->CreateObject("Root");
    manager = root->AddComponent<Motif::StageManager>();
    int first = 0, second = 0;
    // Both before the manager's first frame, whose own load joins them too.
    manager->Load([&] { ++first; });
    manager->Load([&] { ++second; });
    EXPECT_TRUE(manager->loading());
    ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 5));
    // The extra frames leave time for a second arrival; without them a duplicate stage or a
    // repeated callback landing a frame later would go unseen.
    Frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(StageObjects(*world), 1);
    EXPECT_EQ(log.Count("Stage Loaded"), 1);
}

TEST_F(StageTest, ThePreparationRunsOneStepAFrameBeforeTheTemplateIsAskedFor) {
    root = world->CreateObject("Root");
    manager = root->AddComponent<Motif::StageManager>();
    int steps = 0;
    // Returns false, false, then true, so the count is 0 after Load, 2 after two frames and 3 on
    // the frame that lets the template be asked for. The steps run in the frames and not inside
    // Load, which is why the count is still 0 right after it.
    manager->prepare = [&] { return ++steps >= 3; };
    bool called = false;
    manager->Load([&] { called = true; });
    EXPECT_EQ(steps, 0);
    Frames(2);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(manager->loaded());
    ASSERT_TRUE(StepUntil([&] { return called; }, 5));
    EXPECT_EQ(steps, 3) << "no step once it was ready";
    EXPECT_EQ(StageObjects(*world), 1);
    // The application's hook prepares the pictures this way.
    Services::AppServices::Reset();
    Services::RegisterAppTemplates();
    StageArt::InstallStageManager();
    engine::GameObject* appRoot = world->CreateObject("AppRoot");
    Services::AppServices::Get().addStageManager(*appRoot);
    auto* appManager = appRoot->GetComponent<Motif::StageManager>();
    ASSERT_NE(appManager, nullptr);
    EXPECT_TRUE(static_cast<bool>(appManager->prepare));
}

// Code that waits for the callback has to know this case: with the stage present and active, Load
// returns without calling anything. With the stage inactive it activates it and calls back before
// returning, since no frame runs between the second Load and the check.
TEST_F(StageTest, LoadOnAPresentStageCallsBackOnlyWhenItHadToActivateIt) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    int calls = 0;
    manager->Load([&] { ++calls; });
    EXPECT_EQ(calls, 0) << "present and active: nothing to do";
    stage->gameObject().SetActive(false);
    manager->Load([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(stage->gameObject().activeSelf());
    EXPECT_EQ(StageObjects(*world), 1);
}

TEST_F(StageTest, UnloadDestroysTheStageAndALaterLoadBuildsAFreshOne) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    // The reference turns false once the object is destroyed, which the raw stage pointer cannot
    // show; that pointer must not be used after the unload.
    engine::Ref<engine::GameObject> old(&stage->gameObject());
    manager->SetPlanetaMode(true);
    manager->Unload();
    // The manager lets go of the stage at once, while the object itself goes during the next
    // frame. In between, the accessors must already fall back to null and to a zero vector.
    EXPECT_FALSE(manager->loaded());
    EXPECT_EQ(manager->btnPlaneta(), nullptr);
    EXPECT_EQ(manager->cameraPos(), engine::Vec3(0));
    Frames(1);
    EXPECT_FALSE(old) << "destroyed";
    bool called = false;
    manager->Load([&] { called = true; });
    ASSERT_TRUE(StepUntil([&] { return called; }, 5));
    ASSERT_TRUE(manager->loaded());
    EXPECT_FALSE(manager->stage()->planetaMode()) << "a new stage starts outside planetarium mode";
    EXPECT_FLOAT_EQ(manager->stage()->brightness(), 1.0f);
    EXPECT_EQ(StageObjects(*world), 1);
}

// An unload while the stage is being prepared or is on its way calls that load off: nothing is
// installed, its callers are not called, and only a load asked for afterwards brings a stage.
TEST_F(StageTest, AnUnloadDuringALoadCallsItOff) {
    struct Case {
        const char* what;
        int prepareSteps;  // 1: asked for on the first frame, arriving on the second
        bool loadAgain;
    } cases[] = {
        {"on its way", 1, false},
        {"being prepared", 3, false},
        {"on its way, then loaded again", 1, true},
        {"being prepared, then loaded again", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        root = world->CreateObject("Root");
        manager = root->AddComponent<Motif::StageManager>();
        int steps = 0;
        // The function holds references to steps, which lives for one round, and to the case. The
        // round therefore ends by destroying the manager's object and running a frame, before
        // steps goes out of scope.
        manager->prepare = [&steps, &c] { return ++steps >= c.prepareSteps; };
        int first = 0, second = 0;
        manager->Load([&] { ++first; });
        Frames(1);  // the manager's own first-frame load joins this one
        ASSERT_TRUE(manager->loading());
        ASSERT_FALSE(manager->loaded());
        manager->Unload();
        EXPECT_FALSE(manager->loading());
        // The new load starts in the same frame as the unload, so the old request may still be on
        // its way. Its arrival must not be taken for the new stage, nor call the first caller.
        if (c.loadAgain) manager->Load([&] { ++second; });
        // The called-off stage would have arrived on the second frame.
        Frames(10);
        if (c.loadAgain) {
            ASSERT_TRUE(StepUntil([&] { return manager->loaded(); }, 5));
        }
        Frames(3);
        // The first caller stays uncalled even when the second load succeeds: callers of a load
        // that was called off are not handed on to the next one.
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, c.loadAgain ? 1 : 0);
        EXPECT_EQ(manager->loaded(), c.loadAgain);
        EXPECT_EQ(StageObjects(*world), c.loadAgain ? 1 : 0);
        EXPECT_EQ(log.Count("Stage Loaded"), c.loadAgain ? 1 : 0);
        // The stage is a root object, not a child of the manager's object, so it is unloaded on
        // its own before that object is destroyed. A stage left over would be counted by
        // StageObjects in the next round.
        manager->Unload();
        world->Destroy(root);
        Frames(1);
        manager = nullptr;
        root = nullptr;
    }
}

TEST_F(StageTest, AMissingTemplateLeavesTheStageAbsent) {
    // The template is removed after SetUp registered it, so the load fails. A failed load ends the
    // pending state without calling back; a caller that waits for its callback alone would wait
    // forever.
    engine::Templates::Unregister(Services::TemplatePath(Motif::StageManager::kStageTemplate));
    root = world->CreateObject("Root");
    manager = root->AddComponent<Motif::StageManager>();
    bool called = false;
    manager->Load([&] { called = true; });
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Failed load stage"); }, 5));
    Frames(3);  // the first frame's own load fails the same way
    EXPECT_FALSE(manager->loaded());
    EXPECT_FALSE(manager->isDone());
    EXPECT_FALSE(manager->loading());
    EXPECT_FALSE(called);
}

TEST_F(StageTest, StartAndRestartTriggerBothAnimatorsAndTheTurnsOnlyTheCar) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    engine::Animator* base = stage->baseAnimator();
    engine::Animator* car = stage->carAnimator();
    ASSERT_TRUE(base && car);
    bool called = false;
    manager->AnimateStart(StageAnimateType::Start, [&](StageAnimateType) { called = true; });
    Frames(2);
    EXPECT_TRUE(InState(base, "Open"));
    EXPECT_TRUE(InState(car, "Open"));
    Run(3.5);
    EXPECT_FALSE(called) << "Start calls nothing back";

    struct Turn {
        StageAnimateType type;
        const char* state;
    };
    const Turn turns[] = {
        {StageAnimateType::Rotate01, "Rotate01"}, {StageAnimateType::RotateRev01, "RotateRev01"},
        {StageAnimateType::Rotate02, "Rotate02"}, {StageAnimateType::RotateRev02, "RotateRev02"},
        {StageAnimateType::Rotate03, "Rotate03"}, {StageAnimateType::RotateRev03, "RotateRev03"}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.state);
        std::optional<StageAnimateType> done;
        log.Clear();
        manager->AnimateStart(t.type, [&](StageAnimateType d) { done = d; });
        EXPECT_TRUE(log.Contains(t.state)) << "the trigger's name is logged";
        Frames(2);
        EXPECT_TRUE(InState(car, t.state));
        EXPECT_FALSE(InState(base, t.state));
        // The call back comes when the state has played to its end, not before.
        Run(1.0);
        EXPECT_FALSE(done);
        ASSERT_TRUE(StepUntil([&] { return done.has_value(); }, 5));
        EXPECT_EQ(*done, t.type);
        EXPECT_GE(car->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    }

    manager->AnimateStart(StageAnimateType::Restart, nullptr);
    Frames(2);
    EXPECT_TRUE(InState(base, "Restart"));
    // Both states are accepted for the car because it may already have moved on from Restart to
    // Rest by the time the two frames are over.
    EXPECT_TRUE(InState(car, "Restart") || InState(car, "Rest"));
}

// The trigger goes straight to the car's animator, past the manager. The turns in the test above
// are still unfinished after a second, so a callback within three frames comes from the change of
// state and not from the end of the clip, and it still reports the turn that was started.
TEST_F(StageTest, ATurnCallsBackWhenTheCarsStateChangesBeforeItsEnd) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    std::optional<StageAnimateType> done;
    manager->AnimateStart(StageAnimateType::Rotate02, [&](StageAnimateType d) { done = d; });
    Frames(3);
    ASSERT_TRUE(InState(stage->carAnimator(), "Rotate02"));
    stage->carAnimator()->SetTrigger("Restart");
    Frames(3);
    ASSERT_TRUE(done);
    EXPECT_EQ(*done, StageAnimateType::Rotate02);
}

TEST_F(StageTest, TypesOutsideTheEnumerationDoNothing) {
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    for (int v : {-1, 11, 200}) {
        bool called = false;
        manager->AnimateStart(static_cast<StageAnimateType>(v),
                              [&](StageAnimateType) { called = true; });
        Run(5);
        EXPECT_FALSE(called) << v;
    }
    EXPECT_FALSE(stage->signals->lamp[0]->state());
}

TEST_F(StageTest, AStageWithoutItsBaseLogsItAndStillAnimatesTheCar) {
    engine::Templates::Unregister(Services::TemplatePath(Motif::StageManager::kStageTemplate));
    engine::Templates::Register(
        Services::TemplatePath(Motif::StageManager::kStageTemplate), [](engine::World& w) {
            engine::GameObject* root = w.CreateObject("Stage");
            auto* stage = root->AddComponent<Motif::Stage>();
            engine::GameObject* car = w.CreateObject("Car", &root->transform());
            auto ctrl = engine::AnimatorController::Create();
            ctrl->AddState("Idle", engine::AnimationClip::Create("Idle", 1));
            ctrl->AddState("Open", engine::AnimationClip::Create("Open", 1));
            engine::AnimatorTransition t;
            t.to = "Open";
            t.trigger = "StageOpen";
            // StageOpen is the one trigger this controller reacts to, so reaching Open proves that
            // Start got through to the car.
            ctrl->AddTransition(t);
            car->AddComponent<engine::Animator>()->setController(ctrl);
            stage->stageCar = car;
            return root;
        });
    Motif::Stage* stage = LoadStage();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(log.Contains("stageBase is null"));
    EXPECT_EQ(stage->baseAnimator(), nullptr);
    manager->AnimateStart(StageAnimateType::Start, nullptr);
    manager->AnimateStart(StageAnimateType::Restart, nullptr);
    manager->AnimateStart(StageAnimateType::Drive02, nullptr);
    manager->SetPlanetaMode(true);
    // Longer than the one-second clip. Open has no transition out, and the later Restart and
    // Drive02 calls find none to follow, so the car is still in Open.
    Run(1.2);
    EXPECT_TRUE(InState(stage->carAnimator(), "Open"));
}

}  // namespace
