// The script's `frame-cost FRAMES [empty]` in the real window front end: it measures the next
// frames and logs their cost per frame, with the GL calls the renderer issued; "empty" frames draw
// a world with nothing in it through the same output, mono or stereo. Headless runs skip it.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/vr/vr_display.h"
#include "main/headless_frontend.h"
#include "main/script_commands.h"
#include "main/script_parser.h"
#include "main/script_runner.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"
#include "window_test_support.h"

namespace {

using namespace engine;

struct Measured {
    int frames = 0;
    double cpuMs = 0, wallMs = 0, glCalls = 0, draws = 0;
};

class FrameCostCommand : public sctest::WorldTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        // A camera looking at three cubes: three draws a frame.
        world->CreateObject("Camera")->AddComponent<Camera>();
        for (float x : {-2.0f, 0.0f, 2.0f}) {
            GameObject* cube = world->CreateObject("Cube");
            cube->transform().setPosition({x, 0, 6});
            auto* r = cube->AddComponent<MeshRenderer>();
            r->mesh = Mesh::Cube(1);
        }
    }

    // Runs the script as the executable does: the runner before each frame of the front end.
    void Run(Frontend& frontend, const std::string& text) {
        auto script = ParseScript(text, "cost.txt");
        ASSERT_TRUE(script.ok()) << script.error();
        AppOptions options;
        ScriptContext context(*world, options, &frontend);
        ScriptRunner runner(std::move(script.value()), context);
        for (int i = 0; i < 600; ++i) {
            if (runner.Advance() != ScriptRunner::State::Running) break;
            ASSERT_TRUE(frontend.Frame(*world));
        }
        ASSERT_EQ(runner.state(), ScriptRunner::State::Finished) << runner.failure();
    }

    // The logged measurements, in order; empty ones in the first list.
    void Read(std::vector<Measured>& empty, std::vector<Measured>& full) const {
        const std::regex line(
            R"(frame cost( \(empty\))?: (\d+) frames, per frame ([\d.]+) ms CPU, ([\d.]+) ms wall, )"
            R"(([\d.]+) GL calls, ([\d.]+) draws)");
        for (const std::string& text : log.Texts()) {
            std::smatch m;
            if (!std::regex_match(text, m, line)) continue;
            Measured got{std::stoi(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]),
                         std::stod(m[6])};
            (m[1].matched ? empty : full).push_back(got);
        }
    }
};

// Mono, and stereo at the rig's eye-texture scale 2 (one world each: a finished script quits it).
TEST_P(FrameCostCommand, MeasuresTheFramesAndTheEmptyFrame) {
    std::string reason;
    WindowFrontend* window = windowtest::SharedFrontend(reason);
    if (!window) GTEST_SKIP() << "no display for the window: " << reason;
    const bool stereo = GetParam();
    platform::VrLayer::SetStereo(stereo);
    platform::VrLayer::SetEyeTextureScale(stereo ? 2.0f : 1.0f);
    Run(*window, "frame-cost 5 empty\nframe-cost 7\n");
    std::vector<Measured> empty, full;
    Read(empty, full);
    ASSERT_EQ(empty.size(), 1u);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(empty[0].frames, 5);
    EXPECT_EQ(full[0].frames, 7);
    // The cubes are drawn, once per eye; the empty frame draws none of them.
    EXPECT_EQ(full[0].draws - empty[0].draws, stereo ? 6 : 3);
    EXPECT_GT(empty[0].glCalls, 0) << "the clear is a GL call too";
    EXPECT_GT(full[0].glCalls, empty[0].glCalls);
    EXPECT_GT(full[0].cpuMs, 0);
    EXPECT_GT(full[0].wallMs, 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, FrameCostCommand, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Stereo" : "Mono"; });

TEST_P(FrameCostCommand, AHeadlessRunSaysItDrawsNothing) {
    HeadlessFrontend headless;
    Run(headless, "frame-cost 5\n");
    EXPECT_TRUE(log.ContainsPart("frame-cost skipped: a headless run draws nothing"));
    std::vector<Measured> empty, full;
    Read(empty, full);
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(full.empty());
}

}  // namespace
