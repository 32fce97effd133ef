#pragma once
// Runs frames without a window on the fixed 1/60 s clock, as fast as the CPU allows. While work
// that the frame loop waits for runs elsewhere - a web request in flight, a background task (the
// catalogue's save with its fsync, an unpack), any other busy worker - frames follow real time
// instead (one per 1/60 s at most), so frame-clock time-outs (the download stall rule, a script's
// wait-scene 30) measure real waiting rather than however many frames the CPU managed meanwhile.
// Nothing pending, nothing slows: `wait 2` costs a few milliseconds.
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/net/web_request.h"
#include "engine/ui2d/input.h"
#include "main/frontend.h"

class HeadlessFrontend : public Frontend {
  public:
    const char* name() const override { return "headless"; }
    bool headless() const override { return true; }
    engine::ClockConfig clock() const override { return kHeadlessClock; }
    bool Frame(engine::World& world) override {
        using Clock = std::chrono::steady_clock;
        if (WorkPending()) {
            auto next = _lastFrame + std::chrono::microseconds(16667);
            if (Clock::now() < next) std::this_thread::sleep_until(next);
        }
        _lastFrame = Clock::now();
        // As the window does: a press or release is "down"/"up" for one frame only.
        engine::Input::BeginFrame();
        world.Step();
        if (!_firstFrameDone) {
            _firstFrameDone = true;
            engine::Log::Info("first frame done");
        }
        return true;
    }

    static bool WorkPending() {
        return engine::WebRequest::InFlightCount() > 0 || engine::BackgroundWork::Pending() > 0;
    }

  private:
    std::chrono::steady_clock::time_point _lastFrame{};
    bool _firstFrameDone = false;
};
