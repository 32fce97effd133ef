// Routines: waits resume on the right frame, and die with their owner.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Runs coroutines owned by a component in a world that the test steps by hand, and checks the
// exact frame on which each one goes on. StartRoutine runs a body up to its first wait before it
// returns; later Step and RunFrames calls resume it. The coroutines report through pointers to
// locals of the test, so those locals have to outlive the last resume.
class Host : public Component {};

struct RoutineTest : sctest::WorldTest {
    Host* MakeHost(const char* name = "host") {
        return world->CreateObject(name)->AddComponent<Host>();
    }
};

// Writes both results only after the wait, so a caller that starts them at -1 can tell a routine
// that is still waiting from one that has resumed.
Routine WaitSeconds(float seconds, int64_t* resumedFrame, double* resumedTime) {
    co_await Seconds{seconds};
    *resumedFrame = Time::frameCount();
    *resumedTime = Time::timeAsDouble();
}

// For many start frames the wait must end exactly 90 frames later at 60 fps: on the first frame
// whose clock reached start + 1.5, never one early and never one late.
TEST_F(RoutineTest, SecondsResumesOnFirstFrameWhoseClockReachedTheEnd) {
    Host* host = MakeHost();
    // Offsets add up with the waits themselves: the first wait runs from frame 0 to 90, the next
    // starts at 91 and the one after at 183. The start times thus have many different fractions to
    // round.
    for (int offset = 0; offset <= 40; ++offset) {
        world->RunFrames(offset);
        const int64_t startFrame = world->frameCount();
        const double start = world->time();
        int64_t resumed = -1;
        double resumedAt = -1;
        host->StartRoutine(WaitSeconds(1.5f, &resumed, &resumedAt));
        while (resumed < 0 && world->frameCount() < startFrame + 200) world->Step();
        // A wait that never ended leaves the loop at its 200-frame cap with resumed still -1 and
        // fails here.
        ASSERT_EQ(resumed, startFrame + 90) << "started at frame " << startFrame;
        EXPECT_GE(resumedAt + 1e-9, start + 1.5);
        // One frame before the resume the clock must still be short of the end. From start 0 that
        // is 1.4833 against 1.5. The 1e-9 absorbs rounding in the double sums.
        EXPECT_LT(resumedAt - 1.0 / 60, start + 1.5 - 1e-9);
    }
}

TEST_F(RoutineTest, ZeroSecondsAndNextFrameWaitOneFrame) {
    Host* host = MakeHost();
    world->Step();
    int64_t resumed = -1;
    double at = 0;
    host->StartRoutine(WaitSeconds(0, &resumed, &at));
    EXPECT_EQ(resumed, -1) << "a wait never resumes within the frame that started it";
    world->Step();
    // The Step before the start put the world on frame 1, so 2 is the very next frame.
    EXPECT_EQ(resumed, 2);
}

// The count is one for the start plus one for each resume. The loop has no exit, so the routine
// ends only from outside.
Routine Counter(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

// The owner going away, or going inactive, ends its routines without another resume.
TEST_F(RoutineTest, RoutineOfDestroyedOrDeactivatedOwnerNeverResumes) {
    // A deferred destroy lets the routine run in the rest of that frame, never after it.
    struct Case {
        const char* name;
        void (*end)(World&, Host*);
        // Resumes still expected in the five frames run after the end action.
        int lastFrameResumes;
    } cases[] = {
        {"Destroy", [](World& w, Host* h) { w.Destroy(&h->gameObject()); }, 1},
        {"DestroyComponent", [](World& w, Host* h) { w.Destroy(h); }, 1},
        {"DestroyImmediate", [](World& w, Host* h) { w.DestroyImmediate(&h->gameObject()); }, 0},
        {"SetActiveFalse", [](World&, Host* h) { h->gameObject().SetActive(false); }, 0},
        {"DisableComponentKeepsRunning", [](World&, Host* h) { h->setEnabled(false); }, 5},
    };
    // The case that only disables the component has to stay last: its routine goes on holding the
    // address of count after the iteration, and a further case would step the world and write
    // through it.
    for (const Case& c : cases) {
        Host* host = MakeHost(c.name);
        int count = 0;
        host->StartRoutine(Counter(&count));
        world->RunFrames(3);
        // One from the start and three from the frames.
        ASSERT_EQ(count, 4) << c.name;
        c.end(*world, host);
        world->RunFrames(5);
        EXPECT_EQ(count, 4 + c.lastFrameResumes) << c.name;
    }
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child start");
    co_await NextFrame{};
    co_await NextFrame{};
    log->push_back("child end");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent start");
    // Awaiting the child starts it at once, so "child start" is logged before the StartRoutine
    // call on the parent returns.
    co_await Child(log);
    log->push_back("parent after child");
}

TEST_F(RoutineTest, AwaitingAChildRoutineResumesAfterItEnds) {
    Host* host = MakeHost();
    std::vector<std::string> log;
    host->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    world->RunFrames(5);
    // Stops the test before entries 2 and 3 are read from a shorter log.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "child end");
    EXPECT_EQ(log[3], "parent after child");
}

TEST_F(RoutineTest, DestroyingOwnerEndsParentAndChild) {
    Host* host = MakeHost();
    std::vector<std::string> log;
    host->StartRoutine(Parent(&log));
    // The destroy is deferred, so the child may still resume once in that frame. That only takes
    // it to its second NextFrame, and "child end" would need one more.
    world->Destroy(&host->gameObject());
    world->RunFrames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
}

Routine AwaitTask(std::atomic<bool>* release, int* result, int64_t* frame) {
    auto task = Tasks::Run([release] {
        while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 42;
    });
    // The task object stays usable after the await, which is where the result is read from. A task
    // without a value gives -1, distinct from the caller's initial 0.
    co_await task;
    *result = task.result().value_or(-1);
    *frame = Time::frameCount();
}

TEST_F(RoutineTest, AwaitingABackgroundTaskResumesOnAFrameAfterItCompletes) {
    Host* host = MakeHost();
    std::atomic<bool> release{false};
    int result = 0;
    int64_t frame = -1;
    host->StartRoutine(AwaitTask(&release, &result, &frame));
    world->RunFrames(10);
    EXPECT_EQ(result, 0) << "must wait while the task runs";
    release = true;
    // The flag is set first because the task loops until it sees it. Waiting here makes the
    // completion certain before the frame number is taken, so the next Step has to resume the
    // routine.
    Tasks::WaitIdle();
    const int64_t done = world->frameCount();
    world->Step();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(frame, done + 1);
}

Routine UntilFlag(bool* flag, int* after) {
    co_await Until{[flag] { return *flag; }};
    ++*after;
}

TEST_F(RoutineTest, UntilChecksEachFrameAndStopRoutineEndsIt) {
    Host* host = MakeHost();
    bool flag = false;
    int after = 0;
    host->StartRoutine(UntilFlag(&flag, &after));
    // Both routines share the flag and the counter, so a final count of 1 shows that the stopped
    // one did not go on.
    RoutineId stopped = host->StartRoutine(UntilFlag(&flag, &after));
    world->RunFrames(3);
    EXPECT_EQ(after, 0);
    host->StopRoutine(stopped);
    EXPECT_FALSE(host->IsRunning(stopped));
    flag = true;
    world->Step();
    EXPECT_EQ(after, 1);
}

}  // namespace
