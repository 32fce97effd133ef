// The real window front end leaves a frame undrawn and unswapped when its picture would be the one
// on screen already, and draws every frame that changes something a pixel shows: motion, a
// material's value, a texture's pixels, a 2D text, the camera, an input event, a screenshot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/vr/vr_display.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"
#include "window_test_support.h"

namespace {

using namespace engine;

// Counts how many frames the window really draws while a small scene rests or changes. SetUp
// builds a camera, a textured cube and a text label; Drawn runs frames and tells how many of them
// were presented. The window and its counters outlive a test, so Drawn works with differences, and
// each test first runs three frames to replace the picture left on screen.
class UnchangedFrames : public sctest::WorldTest {
  protected:
    void SetUp() override {
        std::string reason;
        window = windowtest::SharedFrontend(reason);
        if (!window) GTEST_SKIP() << "no display for the window: " << reason;
        // An input event makes a frame draw, so events left from opening the window or from an
        // earlier test would spoil the counts. Pumping first moves what the system holds into
        // SDL's queue, where the flush can drop it.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        camera = world->CreateObject("Camera")->AddComponent<Camera>();
        GameObject* cube = world->CreateObject("Cube");
        cube->transform().setPosition({0, 0, 6});
        cubeRenderer = cube->AddComponent<MeshRenderer>();
        cubeRenderer->mesh = Mesh::Cube(1);
        picture = Texture2D::Create(4, 4, Color::white);
        cubeRenderer->setSharedMaterial(Material::Create(BuiltinShaders::kUnlit));
        cubeRenderer->sharedMaterial()->setMainTexture(picture);
        cubeRenderer->sharedMaterial()->setColor(Color::white);
        GameObject* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* label = world->CreateObject("Label", &canvas->transform());
        label->AddComponent<RectTransform>()->sizeDelta = {400, 80};
        text = label->AddComponent<Text>();
        text->text = "still";
        text->fontSize = 40;
    }
    // Frames drawn and swapped among the next count frames.
    int64_t Drawn(int count, const std::function<void()>& beforeEach = {}) {
        const int64_t run = window->framesRun(), before = window->framesPresented();
        for (int i = 0; i < count; ++i) {
            if (beforeEach) beforeEach();
            EXPECT_TRUE(window->Frame(*world));
        }
        // An undrawn frame still counts as run: over 30 frames at rest framesRun grows by 30 while
        // framesPresented stays put.
        EXPECT_EQ(window->framesRun() - run, count) << "every frame steps the world";
        return window->framesPresented() - before;
    }

    WindowFrontend* window = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* cubeRenderer = nullptr;
    Text* text = nullptr;
    std::shared_ptr<Texture2D> picture;
};

TEST_F(UnchangedFrames, AStillPictureIsDrawnOnceThenLeftOnScreen) {
    Drawn(3);  // whatever the shared window showed before, it shows this world now
    EXPECT_EQ(Drawn(30), 0);
    // Setting values to what they hold already (the application does so every frame) is no change.
    EXPECT_EQ(Drawn(10,
                    [&] {
                        // These must stay the values SetUp gave, or the first of the ten frames
                        // shows a difference and is drawn.
                        cubeRenderer->sharedMaterial()->setColor(Color::white);
                        cubeRenderer->transform().setPosition({0, 0, 6});
                        text->text = "still";
                    }),
              0);
}

// The cases share one scene and keep what earlier ones left, so each is measured from the picture
// at its own start, not from SetUp's.
TEST_F(UnchangedFrames, EveryChangeThatShowsIsDrawn) {
    struct Case {
        const char* what;
        std::function<void(int)> change;  // called before each frame with its number
    };
    const std::vector<Case> cases = {
        {"the cube moves",
         [&](int i) {
             // Numbers start at 1, so x goes from 0.01 to 0.06 and even the first frame differs
             // from the resting place at 0.
             cubeRenderer->transform().setPosition({0.01f * i, 0, 6});
         }},
        {"its colour changes",
         [&](int i) { cubeRenderer->sharedMaterial()->setColor(Color(1, 0.1f * i, 0, 1)); }},
        {"its picture's pixels change",
         [&](int i) {
             picture->SetPixel(0, 0, Color(0.1f * i, 0, 0, 1));
             picture->Apply();
         }},
        {"its picture's filter changes",
         [&](int i) {
             // Odd frames take Point and even ones Bilinear, so the value flips between frames;
             // frame 1 counts because the texture doesn't start out as Point.
             picture->filterMode = i % 2 == 1 ? FilterMode::Point : FilterMode::Bilinear;
         }},
        {"the 2D text changes", [&](int i) { text->text = "frame " + std::to_string(i); }},
        {"the camera turns",
         [&](int i) {
             camera->transform().setEulerAngles({0, 0.5f * i, 0});
         }},
        {"the camera zooms", [&](int i) { camera->fieldOfView = 60.0f - i; }},
        {"the output goes stereo", [&](int i) { platform::VrLayer::SetStereo(i % 2 == 1); }},
        {"an input event comes",
         [&](int) {
             // SDL copies the event into its queue, so a local is enough. Nothing in the scene
             // changes: the event alone has to cause the drawing.
             SDL_Event e{};
             e.type = SDL_USEREVENT;
             SDL_PushEvent(&e);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes up the previous case's last change, which would otherwise be drawn during the
        // check for rest.
        Drawn(3);
        ASSERT_EQ(Drawn(5), 0) << "at rest before the change";
        int frame = 1;
        EXPECT_EQ(Drawn(6, [&] { c.change(frame++); }), 6);
        platform::VrLayer::SetStereo(false);
    }
}

TEST_F(UnchangedFrames, AScreenshotOfAStillPictureDrawsItsFrame) {
    Drawn(3);
    ASSERT_EQ(Drawn(5), 0);
    sctest::TempDir dir;
    const std::string path = dir / "still.png";
    const int64_t taken = window->screenshotsTaken();
    // The request forces one drawn frame and the file is written as that frame runs, so the checks
    // come after Drawn(1).
    window->RequestScreenshot(path);
    EXPECT_EQ(Drawn(1), 1);
    EXPECT_EQ(window->screenshotsTaken(), taken + 1);
    EXPECT_TRUE(window->lastScreenshotError().empty()) << window->lastScreenshotError();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Drawn(5), 0);
}

TEST_F(UnchangedFrames, MeasuredFramesAreAllDrawn) {
    Drawn(3);
    // Four frames are drawn although nothing moves; from the fifth on, the rule for still pictures
    // holds again.
    window->MeasureFrames(4, false);
    EXPECT_EQ(Drawn(4), 4) << "frame-cost measures the cost of drawing";
    EXPECT_EQ(Drawn(5), 0);
}

}  // namespace
