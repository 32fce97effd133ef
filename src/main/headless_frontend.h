#pragma once
// Runs frames without a window on the fixed 1/60 s clock, as fast as the CPU allows.
#include "main/frontend.h"

class HeadlessFrontend : public Frontend {
  public:
    const char* name() const override { return "headless"; }
    bool headless() const override { return true; }
    engine::ClockConfig clock() const override { return engine::ClockConfig{true, 60}; }
    bool Frame(engine::World& world) override {
        world.Step();
        return true;
    }
};
