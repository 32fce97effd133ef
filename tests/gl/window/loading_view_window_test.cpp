// The application's own start, drawn by the real window front end in mono and in stereo: while
// the loading view loads, its progress ring shows in the middle of the view (of each eye), and
// once the view has opened the start scene moves on to the wizard's placeholder in front of the
// stage. Also the
// script's list-buttons and the PATHs it prints, which gaze-at and touch-button take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_main.h"
#include "app/core/prefab_loader.h"
#include "app/core/scenes/scene_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/loading_templates.h"
#include "app/templates/stage_template.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "app/ui/loading/first_loading.h"
#include "app/ui/loading/vr_first_loading.h"
#include "app_window_test.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "main/headless_frontend.h"
#include "main/script_commands.h"
#include "main/script_parser.h"
#include "main/script_runner.h"
#include "main/script_targets.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"

namespace {

class AppWindow : public windowtest::AppWindowTest {
  protected:
    void BuildApp() {
        Services::BootstrapOptions options;
        engine::GameObject* root = Services::BuildApplication(*world, options);
        ASSERT_NE(root, nullptr);
        app = root->GetComponent<Services::AppMain>();
        ASSERT_NE(app, nullptr);
    }
    // Frames until pred holds (at most maxFrames). Only the frames a picture is taken of are
    // drawn: software GL under the sanitizers is slow.
    // Near-white pixels in a box around (cx, cy) (pixels, lower-left origin).
    static int Bright(const engine::Texture2D& t, int cx, int cy, int half) {
        int n = 0;
        for (int y = cy - half; y < cy + half; ++y)
            for (int x = cx - half; x < cx + half; ++x) {
                const engine::Color c = t.GetPixel(x, y);
                if (std::min({c.r, c.g, c.b}) > 0.75f) ++n;
            }
        return n;
    }
    UI::VRFirstLoading* View() const {
        return app && app->firstLoading ? app->firstLoading->GetComponent<UI::VRFirstLoading>()
                                        : nullptr;
    }
    // Runs to the moment the ring is fully in and about half filled.
    void RunToTheRing() {
        ASSERT_TRUE(FramesUntil([&] { return View() && View()->progress() >= 0.45f; }));
        ASSERT_FLOAT_EQ(View()->progAlpha(), 1.0f);
    }

    Services::AppMain* app = nullptr;
};

TEST_F(AppWindow, MonoTheRingShowsInTheMiddleOfTheViewOverTheNightBackdrop) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    BuildApp();
    ASSERT_TRUE(FramesUntil([&] { return View() && View()->started(); }));
    auto before = Capture("loading-mono-before");
    RunToTheRing();
    auto shot = Capture("loading-mono-ring");
    ASSERT_TRUE(before && shot);
    const int cx = shot->width() / 2, cy = shot->height() / 2;
    EXPECT_EQ(Bright(*before, cx, cy, 70), 0) << "no ring before it fades in";
    EXPECT_GT(Bright(*shot, cx, cy, 70), 40) << "the ring's filled arc";
    for (auto [x, y] : {std::pair{20, 20}, {shot->width() - 20, shot->height() - 20}}) {
        const engine::Color c = shot->GetPixel(x, y);
        EXPECT_GT(c.b, c.r) << "night blue at " << x << ", " << y;
    }
    // The view opens and the first run goes on to the wizard's placeholder.
    ASSERT_TRUE(FramesUntil([] { return Scene::SceneManager::currentName() == "SettingWizard"; }));
    ASSERT_TRUE(FramesUntil([&] { return world->time() > 12; }));
    auto after = Capture("loading-mono-wizard");
    ASSERT_TRUE(after);
    EXPECT_GT(Bright(*after, cx, cy - shot->height() / 6, 160), 20) << "the stage's buttons";

    // A question over it: the dialog's window in the middle, OK (light) right of Cancel (dark).
    UI::MessageBox::ShowOKCancel("Delete the selected movies from this device?", nullptr);
    ASSERT_TRUE(FramesUntil([&] { return UI::MessageBox::Origin()->dialog()->uiEnabled(); }));
    auto dialog = Capture("dialog-mono");
    ASSERT_TRUE(dialog);
    const float scale = shot->height() / 1080.0f;
    const int buttonsY = cy - static_cast<int>(112 * scale);
    const engine::Color ok = dialog->GetPixel(cx + static_cast<int>(175 * scale) - 60, buttonsY);
    const engine::Color cancel =
        dialog->GetPixel(cx - static_cast<int>(175 * scale) - 60, buttonsY);
    EXPECT_GT(ok.r, 0.9f) << "OK is the light button";
    EXPECT_LT(cancel.r, 0.3f) << "Cancel is the dark one";
    const engine::Color corner = dialog->GetPixel(20, 20), cornerBefore = after->GetPixel(20, 20);
    EXPECT_LT(corner.b, cornerBefore.b * 0.7f) << "the view behind is dimmed";
}

TEST_F(AppWindow, StereoEachEyeShowsTheRingAtItsLensCentre) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    BuildApp();
    platform::VrLayer::SetStereo(true);
    RunToTheRing();
    auto shot = Capture("loading-stereo-ring");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    for (int eye : {0, 1}) {
        const int cx = w / 4 + eye * w / 2;
        EXPECT_GT(Bright(*shot, cx, h / 2, 80), 20) << "eye " << eye;
    }
    EXPECT_EQ(Bright(*shot, w / 2, h / 2, 30), 0) << "nothing bright between the eyes";
}

TEST_F(AppWindow, TheFlatLoadingViewFillsItsBarFromTheLeft) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    Services::RegisterAppTemplates();
    engine::GameObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    engine::GameObject* obj = Services::InstantiateTemplate(UI::kFirstLoadingTemplate);
    ASSERT_NE(obj, nullptr);
    obj->transform().SetParent(&canvas->transform(), false);
    auto* view = obj->GetComponent<UI::FirstLoading>();
    view->StartLoading();
    ASSERT_TRUE(FramesUntil([&] { return view->progress() >= 0.5f; }));
    auto shot = Capture("loading-flat-bar");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    const float unit = std::min(w / 1920.0f, h / 1080.0f);
    const int barY = h / 2 - static_cast<int>(40 * unit);
    const int barLeft = w / 2 - static_cast<int>(260 * unit);
    const engine::Color filled = shot->GetPixel(barLeft + static_cast<int>(60 * unit), barY);
    const engine::Color rest = shot->GetPixel(w / 2 + static_cast<int>(200 * unit), barY);
    EXPECT_GT(std::min({filled.r, filled.g, filled.b}), 0.8f) << "the filled part of the bar";
    EXPECT_LT(rest.r, 0.5f) << "the part still to fill shows the faint track";
    EXPECT_GT(rest.r, shot->GetPixel(w / 2, barY - static_cast<int>(60 * unit)).r)
        << "the track is lighter than the splash";
}

// --- list-buttons and PATHs ---

class ButtonScript : public AppWindow {
  protected:
    void Run(const std::string& text) {
        auto script = ParseScript(text, "buttons.txt");
        ASSERT_TRUE(script.ok()) << script.error();
        AppOptions options;
        ScriptContext context(*world, options, &headless);
        ScriptRunner runner(std::move(script.value()), context);
        for (int i = 0; i < 2400; ++i) {
            if (runner.Advance() != ScriptRunner::State::Running) break;
            ASSERT_TRUE(headless.Frame(*world));
        }
        ASSERT_EQ(runner.state(), ScriptRunner::State::Finished) << runner.failure();
    }
    // The listed buttons but the stage's own three.
    std::vector<std::string> ButtonLines() const {
        std::vector<std::string> out;
        for (const auto& t : log.Texts())
            if (t.rfind("button ", 0) == 0 && t.find("/SettingWizard/") == std::string::npos &&
                t.rfind("button Stage/", 0) != 0)
                out.push_back(t);
        return out;
    }
    HeadlessFrontend headless;
};

TEST_F(ButtonScript, ListsGazeAndTwoDButtonsByUniquePathsThatGazeAtAndTouchButtonTake) {
    engine::Application::setHeadless(true);
    BuildApp();
    // A gaze button ahead and to the right of where the camera will stand, twice by one name.
    engine::GameObject* holder = world->CreateObject("Targets");
    for (float x : {1.0f, -1.0f}) {
        engine::GameObject* b = world->CreateObject("Thumb", &holder->transform());
        b->transform().setPosition(StageArt::kCameraPos + engine::Vec3(x, 0, 4));
        b->AddComponent<engine::MeshRenderer>()->mesh = engine::Mesh::Quad(0.8f, 0.5f);
        b->AddComponent<engine::BoxCollider>()->size = {0.8f, 0.5f, 0.05f};
        b->AddComponent<UI::VRButton>();
    }
    // A message waits on screen once the root has started: its OK button is a 2D button.
    ASSERT_TRUE(FramesUntil([&] { return app->startLoading(); }));
    UI::MessageBox::Show("hello");
    // Once the start scene has moved on, the camera stands where the stage puts it.
    Run("wait-scene SettingWizard 30\n"
        "list-buttons\n"
        "gaze-at Targets/Thumb[1]\n"
        "touch-button AppMain/Canvas/Dialog/OK\n"
        "wait 0.5\n"
        "list-buttons\n");
    const std::vector<std::string> lines = ButtonLines();
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(lines[0].rfind("button AppMain/Canvas/Dialog/OK x ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("button Targets/Thumb[0] yaw ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("button Targets/Thumb[1] yaw ", 0), 0u) << lines[2];
    EXPECT_TRUE(log.Contains("buttons listed: 6")) << "with the stage's three";
    // The first Thumb stands to the right: a positive yaw; both at eye height: pitch 0.
    float yaw = 0, pitch = 0;
    ASSERT_EQ(
        std::sscanf(lines[1].c_str(), "button Targets/Thumb[0] yaw %f pitch %f", &yaw, &pitch), 2);
    EXPECT_NEAR(yaw, 14.04f, 0.05f);  // atan(1 / 4)
    EXPECT_NEAR(pitch, 0, 0.05f);
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "button AppMain/Canvas/Dialog/OK x %f y %f", &x, &y),
              2);
    EXPECT_NEAR(x, 640, 1) << "OK alone stands in the middle";

    EXPECT_NEAR(platform::HeadPose::yaw(), -14.04f, 0.05f) << "gaze-at took the path";
    // The touch closed the dialog: the second listing has the gaze buttons and, once the wizard
    // has opened, its four language buttons.
    EXPECT_EQ(lines[3].rfind("button Targets/Thumb[0] ", 0), 0u) << lines[3];
    EXPECT_TRUE(log.Contains("buttons listed: 5") || log.Contains("buttons listed: 9"));
}

}  // namespace

namespace {

// Object paths as list-buttons prints them and gaze-at / touch-button read them.
TEST(ObjectPaths, EveryObjectHasAPathOfItsOwnThatFindsItAgain) {
    engine::World world;
    engine::GameObject* a = world.CreateObject("A");
    engine::GameObject* b0 = world.CreateObject("B", &a->transform());
    engine::GameObject* b1 = world.CreateObject("B", &a->transform());
    engine::GameObject* odd = world.CreateObject("C[1]", &a->transform());
    engine::GameObject* deep = world.CreateObject("D", &b1->transform());
    engine::GameObject* twinRoot = world.CreateObject("A");
    struct Case {
        engine::GameObject* object;
        const char* path;
    };
    for (const Case& c :
         {Case{a, "A[0]"}, Case{b0, "A[0]/B[0]"}, Case{b1, "A[0]/B[1]"}, Case{odd, "A[0]/C[1]"},
          Case{deep, "A[0]/B[1]/D"}, Case{twinRoot, "A[1]"}}) {
        EXPECT_EQ(ScriptTargets::PathOf(*c.object), c.path);
        EXPECT_EQ(ScriptTargets::Find(world, c.path), c.object) << c.path;
    }
    // Plain names still work; a path that leads nowhere finds nothing.
    EXPECT_EQ(ScriptTargets::Find(world, "D"), deep);
    EXPECT_EQ(ScriptTargets::Find(world, "A[0]/B"), nullptr) << "B is ambiguous without its index";
    EXPECT_EQ(ScriptTargets::Find(world, "A[0]/B[2]"), nullptr);
    EXPECT_EQ(ScriptTargets::Find(world, "A[0]/Nope"), nullptr);
    // An inactive object is not found by its path either.
    b1->SetActive(false);
    EXPECT_EQ(ScriptTargets::Find(world, "A[0]/B[1]/D"), nullptr);
}

}  // namespace
