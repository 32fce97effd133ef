// Every path that calls application code runs through one guard: a failure is logged with the
// name of the object concerned, and the frame - and the next piece of work on the same path -
// goes on.
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/subject.h"
#include "engine/core/templates.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Counts frames, and runs a function from its first Update (so the work it registers is
// registered by application code of a named object, as in the application).
class Worker : public Component {
  public:
    // May stay empty, as it does for the bystander, whose only job is to count frames.
    std::function<void(Worker&)> onFirstUpdate;
    int updates = 0;

  protected:
    void Update() override {
        // The count goes up before the call, so the function runs at most once even if it throws.
        if (updates++ == 0 && onFirstUpdate) onFirstUpdate(*this);
    }
};

// Fits wherever a callback without arguments is taken; its text ends every expected log line.
[[noreturn]] void Boom() {
    throw std::runtime_error("boom");
}

struct Path {
    const char* name;
    // Registers one failing and one good piece of work on the path; good() is called by the
    // good one each time it runs.
    std::function<void(Worker& w, std::function<void()> good)> setUp;
    // Looked up as a part of a log line, beginning with the name of the object held responsible.
    const char* expected;  // the log line's text
};

class GuardTest : public sctest::WorldTest {
  protected:
    // Takes the template out again when the test ends. A derived destructor runs before its
    // base's, so the fixture's own members still exist here.
    ~GuardTest() override { Templates::Unregister("Prefabs/Guarded"); }
};

TEST_F(GuardTest, AFailureOnAnyPathIsLoggedWithItsObjectAndTheFrameGoesOn) {
    // Shared by all paths and captured by reference. It is declared before the subscriptions, so
    // they are destroyed first.
    Subject<int> subject;
    std::vector<Subscription> subscriptions;
    const Path paths[] = {
        {"posted work",
         [](Worker& w, std::function<void()> good) {
             // The failing piece is registered before the good one here and on every other path,
             // so the good one shows that work after a failure still runs.
             w.world().Post(Boom);
             w.world().Post(good);
         },
         "Panel: posted work failed: boom"},
        {"input hook",
         [](Worker& w, std::function<void()> good) {
             w.world().AddHook(FramePhase::Input, Boom);
             w.world().AddHook(FramePhase::Input, good);
         },
         "Panel: Input hook failed: boom"},
        {"completion hook",
         [](Worker& w, std::function<void()> good) {
             w.world().AddHook(FramePhase::Completion, Boom);
             w.world().AddHook(FramePhase::Completion, good);
         },
         "Panel: Completion hook failed: boom"},
        {"end-of-frame hook",
         [](Worker& w, std::function<void()> good) {
             w.world().AddHook(FramePhase::EndOfFrame, Boom);
             w.world().AddHook(FramePhase::EndOfFrame, good);
         },
         "Panel: EndOfFrame hook failed: boom"},
        {"template load completion",
         [](Worker&, std::function<void()> good) {
             // The log names the created object, "Loaded", and not the worker that asked for it.
             Templates::InstantiateAsync("Prefabs/Guarded", [](GameObject*) { Boom(); });
             Templates::InstantiateAsync("Prefabs/Guarded", [good](GameObject*) { good(); });
         },
         "Loaded: template load completion failed: boom"},
        {"tween step",
         [](Worker& w, std::function<void()> good) {
             // A 0.1 s tween lasts about six frames, so both tweens step several times within the
             // frames that are run.
             Tween::Value(w.gameObject(), 0, 1, 0.1f).OnUpdate([](float) { Boom(); });
             Tween::Value(w.gameObject(), 0, 1, 0.1f).OnUpdate([good](float) { good(); });
         },
         "Panel: tween failed: boom"},
        {"tween completion",
         [](Worker& w, std::function<void()> good) {
             // With a duration of 0 the completion comes well within the frames that are run.
             Tween::Value(w.gameObject(), 0, 1, 0).OnComplete(Boom);
             Tween::Value(w.gameObject(), 0, 1, 0).OnComplete(good);
         },
         "Panel: tween failed: boom"},
        {"subject subscriber",
         [&](Worker& w, std::function<void()> good) {
             // Kept in the outer vector, so the subscriptions outlast this setup call and are
             // still held when the posted Publish runs.
             subscriptions.push_back(subject.Subscribe([](const int&) { Boom(); }));
             subscriptions.push_back(subject.Subscribe([good](const int&) { good(); }));
             w.world().Post([&] { subject.Publish(1); });
         },
         "Panel: subscriber failed: boom"},
        {"subject error subscriber",
         [&](Worker& w, std::function<void()> good) {
             // No value callback is given, so only the error callback can fail on this path.
             subscriptions.push_back(
                 subject.Subscribe(nullptr, [](const std::string&) { Boom(); }));
             subscriptions.push_back(
                 subject.Subscribe(nullptr, [good](const std::string&) { good(); }));
             w.world().Post([&] { subject.Error("lost"); });
         },
         "Panel: subscriber failed: boom"},
        {"routine wait",
         [](Worker& w, std::function<void()> good) {
             // Boom throws before the comma's right side is reached; true is there only to give
             // the condition a bool result. The failure thus comes from the wait's condition, not
             // from the routine's body.
             w.StartRoutine([]() -> Routine { co_await Until{[] { return Boom(), true; }}; }());
             // The function is passed as a parameter, not captured. A coroutine copies its
             // parameters into its frame, while captures live in the lambda object, a temporary
             // that is gone after this statement though the routine may resume later.
             w.StartRoutine([](std::function<void()> g) -> Routine {
                 auto ready = [g] {
                     g();
                     return true;
                 };
                 co_await Until{ready};
             }(good));
         },
         "Panel: routine wait failed: boom"},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // Some paths expect the same text, such as the two tween ones, so a line left from an
        // earlier path could pass for this one's.
        log.Clear();
        // The subject is the same for every path, so subscribers of an earlier one must be dropped
        // here.
        subscriptions.clear();
        // Templates are registered per world, and each path gets a fresh one.
        Templates::Register("Prefabs/Guarded", [](World& w) { return w.CreateObject("Loaded"); });
        int goodRuns = 0;
        Worker* w = world->CreateObject("Panel")->AddComponent<Worker>();
        Worker* bystander = world->CreateObject("Bystander")->AddComponent<Worker>();
        // Captures this pass's locals by reference, which holds because the worker and its world
        // are gone before the pass ends.
        w->onFirstUpdate = [&](Worker& self) { path.setUp(self, [&goodRuns] { ++goodRuns; }); };
        // The first frame runs the Update that registers the work; the others give it time to run
        // and finish.
        Frames(4);
        EXPECT_TRUE(log.ContainsPart(path.expected)) << (log.Texts().empty() ? "" : log.Texts()[0]);
        // At least once, because posted work runs a single time while hooks and tween steps
        // repeat.
        EXPECT_GE(goodRuns, 1) << "the next piece of work on the same path still ran";
        EXPECT_EQ(bystander->updates, 4) << "the frames went on";
        world->Destroy(&w->gameObject());
        world->Destroy(&bystander->gameObject());
        // Destroy is deferred to the end of a frame, so one more frame carries it out.
        world->RunFrames(1);
        world.reset();  // hooks end with their world
        world = std::make_unique<World>();
    }
}

TEST_F(GuardTest, WorkPostedFromAnotherThreadFailsWithoutAName) {
    bool after = false;
    // Joining at once means both posts are queued before the frame runs, and the two threads never
    // touch the flag together.
    std::thread([&] {
        world->Post(Boom);
        world->Post([&] { after = true; });
    }).join();
    Frames(1);
    // Work posted from outside any object's code has nobody to name, so the expected text has no
    // name in front.
    EXPECT_TRUE(log.Contains("posted work failed: boom"));
    EXPECT_TRUE(after);
}

class Quitter : public Component {
  public:
    bool fails = false;
    // Points to a counter owned by the test and must be set before the quit hooks run, as it is
    // used without a check.
    int* quits = nullptr;
    void OnApplicationQuit() override {
        // Counted before the possible throw, so a failing hook counts as well.
        ++*quits;
        if (fails) Boom();
    }
    void OnApplicationPause(bool) override { Boom(); }
};

TEST_F(GuardTest, PauseAndQuitHooksAreGuardedOneByOne) {
    int quits = 0;
    auto* a = world->CreateObject("First")->AddComponent<Quitter>();
    a->fails = true;
    a->quits = &quits;
    world->CreateObject("Second")->AddComponent<Quitter>()->quits = &quits;
    world->SetPaused(true);
    // Both objects fail on pause, so one line for each shows that the first failure did not keep
    // the second hook from running.
    EXPECT_EQ(log.Count("First: OnApplicationPause failed: boom"), 1);
    EXPECT_EQ(log.Count("Second: OnApplicationPause failed: boom"), 1);
    world->RunQuitHooks();
    EXPECT_EQ(quits, 2) << "the second still saves after the first failed";
    EXPECT_TRUE(log.Contains("First: OnApplicationQuit failed: boom"));
}

// A handle keeps to the world of its tween's target, even while another world is current.
TEST_F(GuardTest, TweenHandlesActOnTheWorldOfTheirTarget) {
    std::vector<float> seenA, seenB;
    GameObject* a = world->CreateObject("InA");
    TweenHandle inA = Tween::Value(*a, 0, 1, 1.0f);
    {
        World other;  // current now; its first tween gets the same id as the one in the first world
        TweenHandle inB = Tween::Value(*other.CreateObject("InB"), 0, 1, 1.0f);
        // The equal ids give the test its force: a handle that looked up its id in the current
        // world would reach the wrong tween.
        ASSERT_EQ(inA.id(), inB.id());
        inA.SetEase(Ease::InQuad).OnUpdate([&](float v) { seenA.push_back(v); });
        inB.OnUpdate([&](float v) { seenB.push_back(v); });
        // Each world is stepped by itself for 30 frames, half of the one-second tweens.
        world->RunFrames(30);
        other.RunFrames(30);
        EXPECT_TRUE(inA.IsAlive());
        // The other world is still current here, so a kill sent to the wrong world would end inB
        // instead.
        inA.Kill();
        EXPECT_TRUE(inB.IsAlive());
        EXPECT_FALSE(inA.IsAlive());
    }
    ASSERT_EQ(seenA.size(), 30u);
    // Index 29 is the 30th step, at half time: InQuad gives 0.5 x 0.5 = 0.25, where a linear tween
    // would give 0.5.
    EXPECT_NEAR(seenA[29], 0.25f, 0.01f) << "eased in its own world (InQuad at half time)";
    ASSERT_EQ(seenB.size(), 30u);
    EXPECT_NEAR(seenB[29], 0.5f, 0.01f) << "the other world's tween kept its linear ease";
    world->RunFrames(5);
    // Five more frames add no values, so the kill also stopped the updates.
    EXPECT_EQ(seenA.size(), 30u) << "killed through its handle";
}

}  // namespace
