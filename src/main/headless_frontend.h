#pragma once
// Runs frames without a window on the fixed 1/60 s clock, as fast as the CPU allows. While a web
// request is in flight, frames follow real time instead (one per 1/60 s at most), so the
// application's frame-clock time-outs, such as the download stall rule, measure real waiting
// rather than however many frames the CPU managed meanwhile.
#include <chrono>
#include <thread>

#include "engine/net/web_request.h"
#include "engine/ui2d/input.h"
#include "main/frontend.h"

class HeadlessFrontend : public Frontend {
  public:
    const char* name() const override { return "headless"; }
    bool headless() const override { return true; }
    engine::ClockConfig clock() const override { return engine::ClockConfig{true, 60}; }
    bool Frame(engine::World& world) override {
        using Clock = std::chrono::steady_clock;
        if (engine::WebRequest::InFlightCount() > 0) {
            auto next = _lastFrame + std::chrono::microseconds(16667);
            if (Clock::now() < next) std::this_thread::sleep_until(next);
        }
        _lastFrame = Clock::now();
        // As the window does: a press or release is "down"/"up" for one frame only.
        engine::Input::BeginFrame();
        world.Step();
        return true;
    }

  private:
    std::chrono::steady_clock::time_point _lastFrame{};
};
