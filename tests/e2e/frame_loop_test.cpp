// The executable's frame loop in process: the headless clock follows real time only while work
// it waits for runs elsewhere; a failing script command fails the run; and whatever is thrown out
// of a frame still ends the run through the quit hooks.
#include "main/frame_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/tasks.h"
#include "main/headless_frontend.h"
#include "main/script_parser.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class FrameLoopTest : public sctest::WorldTest {
  protected:
    HeadlessFrontend headless;
};

// With work pending, frame time may never get ahead of real time; the frames run one per 1/60 s.
TEST_F(FrameLoopTest, HeadlessFramesFollowRealTimeWhileWorkIsPending) {
    struct Case {
        const char* name;
        bool task;  // else a token held by some other worker
    };
    for (Case c : {Case{"background task", true}, Case{"busy worker token", false}}) {
        SCOPED_TRACE(c.name);
        // Shared with the worker thread, which polls it through a reference; it is atomic because
        // this thread sets it while the worker reads it.
        std::atomic<bool> release{false};
        engine::Task<int> task;
        std::optional<engine::BackgroundWork::Token> token;
        if (c.task) {
            task = engine::Tasks::Run([&release] {
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 1;
            });
        } else {
            token.emplace();
        }
        // Guards the premise: with nothing pending the clock would run free, and the loop below
        // would measure the wrong mode.
        ASSERT_GT(engine::BackgroundWork::Pending(), 0);
        // Both cases use the same world, so the second starts at a time above zero and only the
        // difference counts.
        const double frameStart = world->time();
        const auto start = Clock::now();
        for (int i = 0; i < 12; ++i) {
            headless.Frame(*world);
            // A frame may be counted before its real time has passed, hence the allowance of one
            // frame; 1e-6 absorbs rounding. Twelve unpaced frames would add 0.2 s of frame time
            // almost at once, far above the roughly 0.017 s allowed at that point.
            EXPECT_LE(world->time() - frameStart, Since(start) + 1.0 / 60 + 1e-6)
                << "frame " << i << " ran ahead of real time";
        }
        // The flag must be set before WaitIdle, since the task loops until it sees it and the wait
        // would otherwise not end. In the token case the reset gives up the pending work instead;
        // in the task case the optional is empty and the reset does nothing.
        release = true;
        token.reset();
        engine::Tasks::WaitIdle();
        EXPECT_EQ(engine::BackgroundWork::Pending(), 0);
    }
}

// Nothing pending: ten seconds of frame time pass in far less real time.
TEST_F(FrameLoopTest, HeadlessFramesRunFreeWhenNothingIsPending) {
    ASSERT_EQ(engine::BackgroundWork::Pending(), 0);
    const auto start = Clock::now();
    for (int i = 0; i < 600; ++i) headless.Frame(*world);
    // 600 frames of 1/60 s make 10 s; the tolerance covers the error of summing that many
    // fractions.
    EXPECT_NEAR(world->time(), 10.0, 1e-9);
    EXPECT_LT(Since(start), world->time()) << "idle frames were paced";
}

// Counts quit hook calls in an integer owned by the test. The pointer has to be set right after
// AddComponent, because the hook dereferences it without a check.
class SavesOnQuit : public engine::Component {
  public:
    int* quits = nullptr;
    void OnApplicationQuit() override { ++*quits; }
};

// A front end whose own code throws on its third frame.
class BrokenFrontend : public Frontend {
  public:
    const char* name() const override { return "broken"; }
    engine::ClockConfig clock() const override { return {}; }
    bool Frame(engine::World& world) override {
        // The counter rises before the comparison, so frames one and two step the world and the
        // third throws before its step.
        if (++frames == 3) throw std::runtime_error("the swap chain is gone");
        world.Step();
        return true;
    }
    int frames = 0;
};

TEST_F(FrameLoopTest, AnythingThrownOutOfAFrameStillRunsTheQuitHooks) {
    int quits = 0;
    BrokenFrontend broken;
    // No script runner is passed, and Frame returns true until it throws, so the exception is what
    // ends this loop.
    int status = RunFrameLoop(*world, broken, nullptr, [&] {
        world->CreateObject("Root")->AddComponent<SavesOnQuit>()->quits = &quits;
    });
    EXPECT_EQ(status, 1);
    // Exactly one call is expected: zero would mean the hooks were skipped, two that the failure
    // path and the normal path both ran them.
    EXPECT_EQ(quits, 1) << "config.json is written in the quit hooks";
    EXPECT_TRUE(log.Contains("the frame loop failed: the swap chain is gone; quitting"));
    EXPECT_TRUE(log.Contains("quit"));
}

TEST_F(FrameLoopTest, ThrowingApplicationCodeInsideAFrameDoesNotEndTheRun) {
    int quits = 0;
    // The wait keeps the loop going for about 30 frames, so reaching quit shows that frames
    // continued after the exceptions.
    auto script = ParseScript("wait 0.5\nquit\n", "script.txt");
    ASSERT_TRUE(script.ok());
    ScriptContext context(*world, AppOptions{}, &headless);
    ScriptRunner runner(std::move(script.value()), context);
    int status = RunFrameLoop(*world, headless, &runner, [&] {
        engine::GameObject* root = world->CreateObject("Root");
        root->AddComponent<SavesOnQuit>()->quits = &quits;
        // Two separate routes into a frame are tried, posted work and a phase hook. Each exception
        // must be caught and logged on its own, leaving status 0 to come from the script's quit.
        world->Post([] { throw std::runtime_error("posted"); });
        world->AddHook(engine::FramePhase::Completion, [] { throw std::runtime_error("hook"); });
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(log.Contains("posted work failed: posted"));
    EXPECT_TRUE(log.Contains("Completion hook failed: hook"));
}

TEST_F(FrameLoopTest, AThrowingScriptCommandFailsTheRunCleanly) {
    // Registered before ParseScript so that the parser knows the name. Building the command
    // succeeds; the exception comes only when the command runs, after the wait.
    ScriptCommands::Register("explode", [](const std::vector<std::string>&, std::string&) {
        return MakeInstantCommand([](ScriptContext&) { throw std::runtime_error("boom"); });
    });
    int quits = 0;
    auto script = ParseScript("wait 0.1\nexplode\nquit\n", "script.txt");
    ASSERT_TRUE(script.ok());
    ScriptContext context(*world, AppOptions{}, &headless);
    ScriptRunner runner(std::move(script.value()), context);
    int status = RunFrameLoop(*world, headless, &runner, [&] {
        world->CreateObject("Root")->AddComponent<SavesOnQuit>()->quits = &quits;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(runner.failure(), "script.txt:2: failed: boom");
    EXPECT_TRUE(log.Contains("script failed: script.txt:2: failed: boom"));
    EXPECT_EQ(quits, 1);
}

}  // namespace
