// The stage as the real window front end draws it: hidden behind the loading view while the
// application starts, then the car on its turntable in the middle of the view with the lit
// shutters behind it once the start scene has moved the camera in; planetarium mode darkens
// the set under a starry sky.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/art/app_shaders.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_main.h"
#include "app/core/interfaces/camera_interface.h"
#include "app/core/scenes/scene_manager.h"
#include "app/menu/stage_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "app/ui/loading/vr_first_loading.h"
#include "app_window_test.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"

namespace {

class StageWindow : public windowtest::AppWindowTest {
  protected:
    // Pixels of the car's red paint in a box around (cx, cy) (lower-left origin).
    static int Red(const engine::Texture2D& t, int cx, int cy, int half) {
        int n = 0;
        for (int y = std::max(0, cy - half); y < std::min(t.height(), cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(t.width(), cx + half); ++x) {
                const engine::Color c = t.GetPixel(x, y);
                if (c.r > 0.25f && c.r > 2.5f * c.g && c.r > 2.5f * c.b) ++n;
            }
        return n;
    }
    static float MeanLevel(const engine::Texture2D& t, int x0, int y0, int x1, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                const engine::Color c = t.GetPixel(x, y);
                sum += (c.r + c.g + c.b) / 3;
            }
        return n ? static_cast<float>(sum / n) : 0;
    }

    Services::AppMain* app = nullptr;
};

TEST_F(StageWindow, TheCarShowsInTheMiddleOnceTheLoadingViewHasGoneAndDimsInPlanetariumMode) {
    std::string reason;
    frontend = windowtest::SharedFrontend(reason);
    if (!frontend) GTEST_SKIP() << "no display for the window: " << reason;
    Services::RegisterShaders();
    Services::BootstrapOptions options;
    engine::GameObject* root = Services::BuildApplication(*world, options);
    ASSERT_NE(root, nullptr);
    app = root->GetComponent<Services::AppMain>();
    ASSERT_NE(app, nullptr);

    // While the view loads, the stage is there but hidden behind it.
    ASSERT_TRUE(FramesUntil([&] {
        auto* m = Motif::StageManager::Origin();
        return m && m->loaded() && app->firstLoading;
    }));
    auto loading = Capture("stage-behind-loading");
    ASSERT_TRUE(loading);
    const int w = loading->width(), h = loading->height();
    EXPECT_EQ(Red(*loading, w / 2, h / 2, 250), 0) << "the loading view covers the stage";

    // The view opens, the camera glides into the stage's camera point, the scene moves on.
    ASSERT_TRUE(FramesUntil([] { return Scene::SceneManager::currentName() == "SettingWizard"; }));
    // The first-run wizard covers the stage; it goes, so the stage itself is what the view shows.
    world->Destroy(Scene::SceneManager::current());
    Motif::StageManager* manager = Motif::StageManager::Origin();
    ASSERT_NE(manager, nullptr);
    auto* rig = app->cameraSet->GetComponent<CameraSet::ICamera>();
    ASSERT_NE(rig, nullptr);
    const engine::Vec3 cam = rig->position();
    EXPECT_NEAR(cam.z, manager->cameraPos().z, 0.05f) << "the camera stands at the stage's point";
    // The start scene dims the stage while it loads; the menu lights it again and opens the
    // stage, which turns the car to face the viewer.
    manager->SetLight(true);
    manager->AnimateStart(Motif::StageAnimateType::Start, nullptr);
    const double lightUntil = world->time() + 3.2;
    ASSERT_TRUE(FramesUntil([&] { return world->time() >= lightUntil; }));
    auto lit = Capture("stage-lit");
    ASSERT_TRUE(lit);
    const int cx = w / 2, cy = h / 2;
    EXPECT_GT(Red(*lit, cx, cy + h / 12, w / 6), 3000) << "the red coupe in the middle";
    // The stage buttons below the car: the light icons in the lower third.
    int light = 0;
    for (int y = h / 5; y < h / 2 - h / 10; ++y)
        for (int x = cx - 30; x < cx + 30; ++x)
            if (std::min({lit->GetPixel(x, y).r, lit->GetPixel(x, y).g, lit->GetPixel(x, y).b}) >
                0.8f)
                ++light;
    EXPECT_GT(light, 100) << "the planeta button's star";

    manager->SetPlanetaMode(true);
    const double until = world->time() + 1.2;
    ASSERT_TRUE(FramesUntil([&] { return world->time() >= until; }));
    auto planeta = Capture("stage-planeta");
    ASSERT_TRUE(planeta);
    // The left shutter, lit by the stage's lamps, goes dark.
    const float shutterLit = MeanLevel(*lit, w / 5, h * 6 / 10, w / 3, h * 8 / 10);
    const float shutterDark = MeanLevel(*planeta, w / 5, h * 6 / 10, w / 3, h * 8 / 10);
    EXPECT_LT(shutterDark, shutterLit * 0.8f) << "the lights dim";
    // Stars overhead: small bright points on a dark sky in the top band.
    int stars = 0;
    for (int y = h - h / 8; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (planeta->GetPixel(x, y).b > 0.5f) ++stars;
    EXPECT_GT(stars, 20) << "a starry sky";
    EXPECT_LT(MeanLevel(*planeta, 0, h - h / 8, w, h), 0.25f) << "on a dark sky";
}

}  // namespace
