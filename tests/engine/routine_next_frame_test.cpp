// "Next frame" means the next frame, wherever in a frame the routine was started: from Start or
// Update, from a frame hook of any phase, from a posted callback, a tween callback, a subject's
// subscriber, or another routine. A wait never ends within the frame that began it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/subject.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Frame at which a routine began, and the frames at which it resumed.
struct Probe {
    int64_t started = -1;
    std::vector<int64_t> resumed;
};

enum class Wait { NextFrame, ZeroSeconds, UntilTrue, WhileFalse, Child };

Routine ChildWaitsAFrame(Probe* p) {
    co_await NextFrame{};
    p->resumed.push_back(Time::frameCount());
}

Routine WaitOnce(Probe* p, Wait kind) {
    p->started = Time::frameCount();
    switch (kind) {
        case Wait::NextFrame:
            co_await NextFrame{};
            break;
        case Wait::ZeroSeconds:
            co_await Seconds{0};
            break;
        case Wait::UntilTrue:
            co_await Until{[] { return true; }};
            break;
        case Wait::WhileFalse:
            co_await While{[] { return false; }};
            break;
        case Wait::Child:
            co_await ChildWaitsAFrame(p);
            break;
    }
    p->resumed.push_back(Time::frameCount());
}

// Three NextFrame waits in a row: one frame each.
Routine WaitThreeFrames(Probe* p) {
    p->started = Time::frameCount();
    for (int i = 0; i < 3; ++i) {
        co_await NextFrame{};
        p->resumed.push_back(Time::frameCount());
    }
}

// Calls the functions it is given from its Start and Update.
class Starter : public Component {
  public:
    std::function<void(Starter&)> onStart;
    std::function<void(Starter&)> onUpdate;

  protected:
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

// Starts another routine on the frame after it began, from inside the routine pass.
Routine StartAfterAFrame(Starter* host, std::function<void(Starter&)> start) {
    co_await NextFrame{};
    start(*host);
}

class RoutineNextFrameTest : public sctest::WorldTest {
  protected:
    // Routines write into their probe until their host goes; probes outlive every host.
    std::shared_ptr<Probe> NewProbe() { return probes.emplace_back(std::make_shared<Probe>()); }
    ~RoutineNextFrameTest() override { world.reset(); }
    std::vector<std::shared_ptr<Probe>> probes;

    // Runs frames until the routine has begun, then checks that it did not resume in that frame
    // and resumed on each frame after it, one wait per frame.
    void ExpectOneFramePerWait(const Probe& p, size_t waits, const std::string& where) {
        SCOPED_TRACE(where);
        for (int i = 0; i < 10 && p.started < 0; ++i) world->Step();
        ASSERT_GE(p.started, 0) << "the routine never began";
        ASSERT_EQ(world->frameCount(), p.started) << "checked at the end of the frame it began in";
        EXPECT_TRUE(p.resumed.empty()) << "resumed within the frame that started it";
        world->RunFrames(static_cast<int>(waits) + 2);
        ASSERT_EQ(p.resumed.size(), waits);
        for (size_t i = 0; i < waits; ++i)
            EXPECT_EQ(p.resumed[i], p.started + 1 + static_cast<int64_t>(i)) << "wait " << i;
    }
};

// Every place a routine can be started from, each starting exactly one routine on `host`.
struct StartPlace {
    const char* name;
    std::function<void(World&, Starter* host, std::function<void(Starter&)> start)> arm;
};

std::vector<StartPlace> StartPlaces() {
    using StartFn = std::function<void(Starter&)>;
    return {
        {"Start", [](World&, Starter* h, StartFn s) { h->onStart = s; }},
        {"Update",
         [](World&, Starter* h, StartFn s) {
             h->onUpdate = [s, done = false](Starter& self) mutable {
                 if (!done) s(self);
                 done = true;
             };
         }},
        {"Update of a component created after the owner",
         [](World& w, Starter* h, StartFn s) {
             auto* later = w.CreateObject("later")->AddComponent<Starter>();
             later->onUpdate = [h, s, done = false](Starter&) mutable {
                 if (!done) s(*h);
                 done = true;
             };
         }},
        {"input hook",
         [](World& w, Starter* h, StartFn s) {
             auto id = std::make_shared<int>(0);
             *id = w.AddHook(FramePhase::Input, [&w, h, s, id] {
                 w.RemoveHook(*id);
                 s(*h);
             });
         }},
        {"completion hook",
         [](World& w, Starter* h, StartFn s) {
             auto id = std::make_shared<int>(0);
             *id = w.AddHook(FramePhase::Completion, [&w, h, s, id] {
                 w.RemoveHook(*id);
                 s(*h);
             });
         }},
        {"end-of-frame hook",
         [](World& w, Starter* h, StartFn s) {
             auto id = std::make_shared<int>(0);
             *id = w.AddHook(FramePhase::EndOfFrame, [&w, h, s, id] {
                 w.RemoveHook(*id);
                 s(*h);
             });
         }},
        {"posted callback", [](World& w, Starter* h, StartFn s) { w.Post([h, s] { s(*h); }); }},
        {"tween step callback",
         [](World&, Starter* h, StartFn s) {
             Tween::Value(h->gameObject(), 0, 1, 10).OnUpdate([h, s, done = false](float) mutable {
                 if (!done) s(*h);
                 done = true;
             });
         }},
        {"tween completion callback",
         [](World&, Starter* h, StartFn s) {
             Tween::Value(h->gameObject(), 0, 1, 0.05f).OnComplete([h, s] { s(*h); });
         }},
        {"subscriber of a value published in Update",
         [](World& w, Starter* h, StartFn s) {
             auto subject = std::make_shared<Subject<int>>();
             auto sub = std::make_shared<Subscription>(subject->Subscribe([h, s](int) { s(*h); }));
             auto* publisher = w.CreateObject("publisher")->AddComponent<Starter>();
             publisher->onUpdate = [subject, sub, done = false](Starter&) mutable {
                 if (!done) subject->Publish(1);
                 done = true;
             };
         }},
        {"another routine",
         [](World&, Starter* h, StartFn s) {
             h->onUpdate = [s, done = false](Starter& self) mutable {
                 if (!done) self.StartRoutine(StartAfterAFrame(&self, s));
                 done = true;
             };
         }},
    };
}

TEST_F(RoutineNextFrameTest, ANextFrameWaitResumesOnTheFollowingFrameWhereverItWasStarted) {
    world->RunFrames(3);  // start from a frame that is not the first
    for (const StartPlace& place : StartPlaces()) {
        Starter* host = world->CreateObject(place.name)->AddComponent<Starter>();
        auto probe = NewProbe();
        place.arm(*world, host,
                  [probe](Starter& h) { h.StartRoutine(WaitOnce(probe.get(), Wait::NextFrame)); });
        ExpectOneFramePerWait(*probe, 1, place.name);
        world->DestroyImmediate(&host->gameObject());
    }
}

TEST_F(RoutineNextFrameTest, ConsecutiveNextFrameWaitsTakeOneFrameEach) {
    for (const StartPlace& place : StartPlaces()) {
        Starter* host = world->CreateObject(place.name)->AddComponent<Starter>();
        auto probe = NewProbe();
        place.arm(*world, host,
                  [probe](Starter& h) { h.StartRoutine(WaitThreeFrames(probe.get())); });
        ExpectOneFramePerWait(*probe, 3, place.name);
        world->DestroyImmediate(&host->gameObject());
    }
}

// Waits that are already satisfied still end no earlier than the next frame.
TEST_F(RoutineNextFrameTest, AWaitThatHoldsAtOnceStillEndsOnTheNextFrame) {
    const std::pair<Wait, const char*> waits[] = {
        {Wait::ZeroSeconds, "Seconds{0}"},
        {Wait::UntilTrue, "Until true"},
        {Wait::WhileFalse, "While false"},
        {Wait::Child, "a child routine waiting a frame"},
    };
    for (const auto& [wait, waitName] : waits) {
        for (const StartPlace& place : StartPlaces()) {
            const std::string where = std::string(waitName) + " started from " + place.name;
            Starter* host = world->CreateObject(where)->AddComponent<Starter>();
            auto probe = NewProbe();
            const Wait kind = wait;
            place.arm(*world, host,
                      [probe, kind](Starter& h) { h.StartRoutine(WaitOnce(probe.get(), kind)); });
            // A child waiting one frame ends the parent's wait on that frame: two resumes there.
            const size_t resumes = kind == Wait::Child ? 2 : 1;
            for (int i = 0; i < 10 && probe->started < 0; ++i) world->Step();
            ASSERT_GE(probe->started, 0) << where;
            EXPECT_TRUE(probe->resumed.empty())
                << where << ": resumed within the frame that started it";
            world->RunFrames(3);
            ASSERT_EQ(probe->resumed.size(), resumes) << where;
            EXPECT_EQ(probe->resumed.front(), probe->started + 1) << where;
            if (kind == Wait::Child) {
                // The parent may see its child's end on the same frame or the one after, never
                // before the child itself resumed.
                EXPECT_GE(probe->resumed.back(), probe->resumed.front()) << where;
                EXPECT_LE(probe->resumed.back(), probe->started + 2) << where;
            }
            world->DestroyImmediate(&host->gameObject());
        }
    }
}

}  // namespace
