#pragma once
// A fixture for the application in the real window: the packed assets copied into a temporary
// folder, fresh data and cache folders, the window front end shared by the whole run, and every
// piece of process state the window tests touch put back before and after.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/scenes/scene_manager.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/app_folders.h"
#include "support/test_support.h"
#include "window_test_support.h"

namespace windowtest {

class AppWindowTest : public sctest::WorldTest {
  protected:
    void SetUp() override {
        folders = std::make_unique<sctest::AppFolders>(
            data, cache, assets, sctest::AppFolders::Options{"", true, false});
    }
    void TearDown() override {
        world.reset();
        folders.reset();
        world = std::make_unique<engine::World>();
    }
    // False (with skipReason) when there is no display for the window.
    bool OpenWindow() {
        std::string reason;
        frontend = SharedFrontend(reason);
        if (!frontend) skipReason = reason;
        return frontend != nullptr;
    }

    // Steps the world (not the window) until pred holds; false after maxFrames.
    // Frames follow real time while a request or background work runs (sctest::StepPaced), so
    // the limit means waiting, not however many frames a fast build gets through first.
    bool FramesUntil(const std::function<bool()>& pred, int maxFrames = 1500) {
        auto lastFrame = std::chrono::steady_clock::now();
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            sctest::StepPaced(*world, lastFrame);
        }
        return pred();
    }
    // Draws one window frame and reads it back; SPHERECAST_GL_TEST_SHOTS keeps a copy there.
    std::shared_ptr<engine::Texture2D> Capture(const std::string& name) {
        const std::string path = dir.path() + "/" + name + ".png";
        frontend->RequestScreenshot(path);
        EXPECT_TRUE(frontend->Frame(*world));
        EXPECT_EQ(frontend->lastScreenshotError(), "");
        if (const char* keep = std::getenv("SPHERECAST_GL_TEST_SHOTS"))
            std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        auto bytes = engine::files::ReadBytes(path);
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    }

    // Near-white pixels in the box of half-size (hx, hy) around (cx, cy).
    static int Bright(const engine::Texture2D& t, int cx, int cy, int hx, int hy) {
        int n = 0;
        for (int y = cy - hy; y < cy + hy; ++y)
            for (int x = cx - hx; x < cx + hx; ++x) {
                const engine::Color c = t.GetPixel(x, y);
                if (std::min({c.r, c.g, c.b}) > 0.75f) ++n;
            }
        return n;
    }

    sctest::TempDir dir, data, cache, assets;
    WindowFrontend* frontend = nullptr;
    std::string skipReason;

  private:
    std::unique_ptr<sctest::AppFolders> folders;  // made in SetUp, put back in TearDown
};

}  // namespace windowtest
