// A routine owns the routines it awaits: stopping or killing it ends them, and a stopped
// routine's frames never run again. Named routines show their name when they fail.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

class Host : public Component {};

struct Probe {
    int childTicks = 0;
    int grandchildTicks = 0;
    int parentAfter = 0;
};

Routine Grandchild(std::shared_ptr<Probe> p) {
    for (;;) {
        ++p->grandchildTicks;
        co_await NextFrame{};
    }
}

Routine TickingChild(std::shared_ptr<Probe> p, bool nest) {
    if (nest) co_await Grandchild(p);
    for (;;) {
        ++p->childTicks;
        co_await NextFrame{};
    }
}

Routine AwaitingParent(std::shared_ptr<Probe> p, bool nest) {
    co_await TickingChild(p, nest);
    ++p->parentAfter;
}

struct RoutineOwnershipTest : sctest::WorldTest {
    Host* host = world->CreateObject("host")->AddComponent<Host>();
};

enum class End { StopRoutine, StopAll, Deactivate, Destroy, DestroyImmediate };

TEST_F(RoutineOwnershipTest, EndingTheParentEndsTheRoutinesItAwaits) {
    for (End end :
         {End::StopRoutine, End::StopAll, End::Deactivate, End::Destroy, End::DestroyImmediate}) {
        for (bool nest : {false, true}) {
            SCOPED_TRACE(static_cast<int>(end) * 10 + nest);
            auto p = std::make_shared<Probe>();
            RoutineId id = host->StartRoutine(AwaitingParent(p, nest));
            Frames(2);
            const int child = p->childTicks, grandchild = p->grandchildTicks;
            EXPECT_GT(child + grandchild, 0);
            switch (end) {
                case End::StopRoutine:
                    host->StopRoutine(id);
                    break;
                case End::StopAll:
                    host->StopAllRoutines();
                    break;
                case End::Deactivate:
                    host->gameObject().SetActive(false);
                    break;
                case End::Destroy:
                    world->Destroy(&host->gameObject());
                    break;
                case End::DestroyImmediate:
                    world->DestroyImmediate(&host->gameObject());
                    break;
            }
            if (end == End::Destroy) Frames(1);  // the deferred one ends at the end of this frame
            const int childAtEnd = p->childTicks, grandchildAtEnd = p->grandchildTicks;
            Frames(5);
            EXPECT_EQ(p->childTicks, childAtEnd);
            EXPECT_EQ(p->grandchildTicks, grandchildAtEnd);
            EXPECT_EQ(p->parentAfter, 0);
            EXPECT_FALSE(world->IsRoutineRunning(id));
            EXPECT_EQ(world->routineCount(), 0u);
            if (end == End::Deactivate) host->gameObject().SetActive(true);
            if (end == End::Destroy || end == End::DestroyImmediate)
                host = world->CreateObject("host")->AddComponent<Host>();
        }
    }
}

// The child stops its own parent from inside its first run, while the parent is still in the
// middle of starting it: the parent's frame must not be torn down under it.
Routine ChildStoppingParent(Host* host, RoutineId* parent, std::shared_ptr<Probe> p) {
    host->StopRoutine(*parent);
    ++p->childTicks;
    co_await NextFrame{};
    ++p->childTicks;  // never: the parent's end takes its child with it
}

Routine ParentOfAStopper(Host* host, RoutineId* self, std::shared_ptr<Probe> p) {
    co_await ChildStoppingParent(host, self, p);
    ++p->parentAfter;
}

TEST_F(RoutineOwnershipTest, AChildStoppingItsParentEndsBothSafely) {
    auto p = std::make_shared<Probe>();
    RoutineId id;
    // The id is known only after StartRoutine returns; the first run waits a frame for it.
    id = host->StartRoutine([](Host* h, RoutineId* self, std::shared_ptr<Probe> probe) -> Routine {
        co_await NextFrame{};  // let StartRoutine hand out the id first
        co_await ParentOfAStopper(h, self, probe);
    }(host, &id, p));
    Frames(6);
    EXPECT_EQ(p->childTicks, 1);
    EXPECT_EQ(p->parentAfter, 0);
    EXPECT_FALSE(host->IsRunning(id));
}

Routine StopsItselfInAWait(Host* host, RoutineId* self, int* checks) {
    co_await Until{[host, self, checks] {
        ++*checks;
        host->StopRoutine(*self);  // from inside its own wait condition
        return false;
    }};
}

TEST_F(RoutineOwnershipTest, ARoutineStoppedFromItsOwnWaitConditionNeverRunsAgain) {
    RoutineId id;
    int checks = 0;
    id = host->StartRoutine(StopsItselfInAWait(host, &id, &checks));
    Frames(4);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(host->IsRunning(id));
}

Routine Throws(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw std::runtime_error("bad state");
}

Routine AwaitsThrowing() {
    co_await Throws(1).Named("inner");
}

TEST_F(RoutineOwnershipTest, AFailingRoutineIsLoggedWithItsObjectAndName) {
    host->StartRoutine(Throws(0));
    host->StartRoutine(Throws(1).Named("FadeIn"));
    host->StartRoutine(AwaitsThrowing().Named("outer"));
    Frames(3);
    EXPECT_TRUE(log.ContainsPart("host: routine failed: bad state"));
    EXPECT_TRUE(log.ContainsPart("host: routine failed (FadeIn): bad state"));
    EXPECT_TRUE(log.ContainsPart("host: routine failed (inner): bad state"));
    // The parent of a failed routine goes on once the child has ended.
    EXPECT_EQ(log.Count("host: routine failed (outer): bad state"), 0);
}

// A routine of an object that belongs to another world runs on that world's clock.
Routine RecordFrame(World* expected, int64_t* frame) {
    co_await NextFrame{};
    co_await NextFrame{};
    *frame = expected->frameCount();
}

TEST_F(RoutineOwnershipTest, RoutinesFollowTheWorldOfTheirOwnerNotTheCurrentOne) {
    int64_t frame = -1;
    World* first = world.get();
    host->StartRoutine(RecordFrame(first, &frame));
    {
        World other;  // now the current world
        other.RunFrames(50);
        first->Step();
        first->Step();
    }
    EXPECT_EQ(frame, 2);
}

}  // namespace

namespace {

// Captures too large for std::function's own buffer: the wait's predicate lives on the heap and
// must be freed exactly once, whether the routine resumes or is stopped while waiting. Three
// pointers written straight into the co_await; a capture that owns memory (the string) is named
// first, as docs/engine.md asks (GCC 12 destroys such a lambda temporary of a co_await twice).
Routine WaitOnBigCapture(std::string tag, bool* flag, std::vector<std::string>* seen) {
    const std::string* name = &tag;
    co_await Until{[name, flag, seen] {
        seen->push_back(*name);
        return *flag;
    }};
    auto waiting = [tag, flag] { return !tag.empty() && !*flag; };
    co_await While{waiting};
    seen->push_back(tag + " done");
}

TEST_F(RoutineOwnershipTest, WaitConditionsWithLargeCapturesAreFreedOnce) {
    bool flag = false;
    std::vector<std::string> seen;
    host->StartRoutine(WaitOnBigCapture(std::string(64, 'a'), &flag, &seen));
    RoutineId stopped = host->StartRoutine(WaitOnBigCapture(std::string(64, 'b'), &flag, &seen));
    Frames(2);
    host->StopRoutine(stopped);
    flag = true;
    Frames(3);
    EXPECT_EQ(seen.back(), std::string(64, 'a') + " done");
}

}  // namespace
