// The camera rigs as a person sees them in the window: the real window front end draws the real
// rig templates, and the head is turned the way a person turns it there, by SDL mouse and key
// events pushed into the front end's event queue. Coloured cubes stand ahead (red), to the right
// (green), to the left (blue) and below (yellow); the picture is read back from the front end's
// own screenshot and checked where the view's centre and the gaze cursor should be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/art/app_shaders.h"
#include "app/camera/gear_vr.h"
#include "app/camera/smartphone_vr.h"
#include "app/templates/app_bootstrap.h"
#include "app/templates/camera_rig_template.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "main/window_frontend.h"
#include "platform/accelerometer/accelerometer.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"
#include "window_test_support.h"

namespace {

using Types::SmartphoneVRHMDType;

struct Pixel {
    int r, g, b;
};
constexpr Pixel kRed{255, 0, 0}, GREEN{0, 255, 0}, kBlue{0, 0, 255}, YELLOW{255, 255, 0};

bool Near(Pixel p, Pixel want, int tolerance = 40) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}
std::string Show(Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
           ")";
}

// The gaze cursor is drawn white over coloured cubes of pure hues; its softer ring is 60 % white.
bool Whitish(Pixel p) {
    return std::min({p.r, p.g, p.b}) > 100;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> bottomUp;  // RGBA rows from the bottom, as Texture2D keeps them

    Pixel At(int x, int yFromTop) const {
        x = std::clamp(x, 0, width - 1);
        const int y = std::clamp(height - 1 - yFromTop, 0, height - 1);
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {bottomUp[i], bottomUp[i + 1], bottomUp[i + 2]};
    }
    // Whitish pixels in the box [x0, x1) x [y0, y1): how many and the middle of their bounding box.
    struct Blob {
        int count = 0;
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        float cx() const { return (minX + maxX) * 0.5f; }
        float cy() const { return (minY + maxY) * 0.5f; }
    };
    Blob Cursor(int x0, int x1, int y0, int y1) const {
        Blob b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Whitish(At(x, y))) {
                    ++b.count;
                    b.minX = std::min(b.minX, x);
                    b.maxX = std::max(b.maxX, x);
                    b.minY = std::min(b.minY, y);
                    b.maxY = std::max(b.maxY, y);
                }
        return b;
    }
};

class RigWindow : public sctest::WorldTest {
  protected:
    void SetUp() override {
        std::string reason;
        frontend = windowtest::SharedFrontend(reason);
        if (!frontend) GTEST_SKIP() << "no display for the window: " << reason;
        Services::RegisterShaders();  // as the executable's start-up does
        Cube("Ahead", {0, 0, 6}, engine::Color::red);
        Cube("Right", {6, 0, 0}, engine::Color::green);
        Cube("Left", {-6, 0, 0}, engine::Color::blue);
        Cube("Below", {0, -6, 0}, engine::Color(1, 1, 0, 1));
    }

    void Cube(const std::string& name, engine::Vec3 at, const engine::Color& colour) {
        engine::GameObject* o = world->CreateObject(name);
        o->transform().setPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Cube(6);
        auto m = engine::Material::Create(Services::ShaderNames::kUnlit);
        m->setColor(colour);
        r->setSharedMaterial(m);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(frontend->Frame(*world));
        ASSERT_FALSE(world->paused()) << "the window paused the world (focus lost?)";
    }
    Shot Capture() {
        const std::string path = dir.path() + "/shot.png";
        frontend->RequestScreenshot(path);
        Frames(1);
        EXPECT_FALSE(frontend->screenshotPending());
        EXPECT_EQ(frontend->lastScreenshotError(), "");
        // To look at what a test drew: SPHERECAST_GL_TEST_SHOTS=folder.
        if (const char* keep = std::getenv("SPHERECAST_GL_TEST_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::filesystem::copy_file(
                path,
                std::string(keep) + "/" + info->name() + "-" + std::to_string(++_shots) + ".png",
                std::filesystem::copy_options::overwrite_existing);
        }
        Shot shot;
        auto bytes = engine::files::ReadBytes(path);
        if (!bytes) {
            ADD_FAILURE() << "no screenshot: " << bytes.error();
            return shot;
        }
        auto texture = engine::Texture2D::LoadImage(bytes.value());
        if (!texture) {
            ADD_FAILURE() << "the screenshot is not a picture";
            return shot;
        }
        shot.width = texture->width();
        shot.height = texture->height();
        shot.bottomUp = texture->pixels();
        return shot;
    }

    // The mouse moved with the right button held, as a person looks around in the window.
    static void MouseLook(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_RMASK;
        e.motion.x = 640;
        e.motion.y = 360;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Holds an arrow key until the head has turned far enough, then lets go; the head stays where
    // the key left it.
    void HoldArrow(SDL_Keycode key, bool (*farEnough)()) {
        Key(key, true);
        for (int i = 0; i < 600 && !farEnough(); ++i) Frames(1);
        Key(key, false);
        Frames(1);
        ASSERT_TRUE(farEnough()) << "the arrow key did not turn the head";
        const float yaw = platform::HeadPose::yaw(), pitch = platform::HeadPose::pitch();
        Frames(3);
        EXPECT_EQ(platform::HeadPose::yaw(), yaw) << "the head turned on after the key was let go";
        EXPECT_EQ(platform::HeadPose::pitch(), pitch)
            << "the head turned on after the key was let go";
    }
    // How far a held key may turn the head past its goal: one frame's turn, at 90 degrees a second
    // and at most a quarter-second frame on a busy machine.
    static constexpr float kOneFrameOfKeyTurn = 90.0f * 0.25f;

    // The mono view's centre shows `want` just beside the cursor, and the cursor sits at the
    // centre and nowhere else.
    void ExpectMonoView(const Shot& s, Pixel want, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(s.width, 1280);
        ASSERT_EQ(s.height, 720);
        const int cx = s.width / 2, cy = s.height / 2;
        for (auto [dx, dy] : {std::pair{30, 0}, {-30, 0}, {0, 30}, {0, -30}})
            EXPECT_TRUE(Near(s.At(cx + dx, cy + dy), want)) << Show(s.At(cx + dx, cy + dy));
        Shot::Blob cursor = s.Cursor(0, s.width, 0, s.height);
        ASSERT_GT(cursor.count, 4) << "no cursor in the view";
        EXPECT_NEAR(cursor.cx(), cx, 3);
        EXPECT_NEAR(cursor.cy(), cy, 3);
        EXPECT_LE(cursor.maxX - cursor.minX, 24) << "whitish pixels away from the cursor";
        EXPECT_LE(cursor.maxY - cursor.minY, 24) << "whitish pixels away from the cursor";
    }

    // Each eye image shows `want` around its lens centre and the cursor near that centre (a
    // little towards the nose: the cursor floats one unit ahead, so each eye sees it inward).
    void ExpectStereoView(const Shot& s, Pixel want, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(s.width, 1280);
        const engine::ViewerParams v = engine::VrDisplay::viewer();
        const float lensOffset =
            v.interLensDistance * 0.5f / v.screenWidth * static_cast<float>(s.width);
        const int cy = s.height / 2;
        for (int eye = 0; eye < 2; ++eye) {
            SCOPED_TRACE(eye == 0 ? "left eye" : "right eye");
            const float lens =
                static_cast<float>(s.width) * 0.5f + (eye == 0 ? -lensOffset : lensOffset);
            const int lx = static_cast<int>(lens);
            for (auto [dx, dy] : {std::pair{40, 0}, {-40, 0}, {0, 40}, {0, -40}})
                EXPECT_TRUE(Near(s.At(lx + dx, cy + dy), want)) << Show(s.At(lx + dx, cy + dy));
            // Near the lens only: where cubes meet at the edges of the view, blends of
            // yellow and blue are whitish too.
            Shot::Blob cursor = s.Cursor(lx - 60, lx + 60, cy - 60, cy + 60);
            ASSERT_GT(cursor.count, 2) << "no cursor in this eye";
            EXPECT_NEAR(cursor.cx(), lens, 24);
            EXPECT_NEAR(cursor.cy(), cy, 3);
            EXPECT_LE(cursor.maxX - cursor.minX, 16);
            // Inward: towards the middle of the window.
            EXPECT_EQ(cursor.cx() > lens, eye == 0);
        }
    }

    CameraSet::SmartphoneVR* BuildSmartphone(SmartphoneVRHMDType mode) {
        engine::GameObject* root =
            CameraSet::BuildCameraRig(*world, CameraSet::RigKind::Smartphone);
        auto* rig = root->GetComponent<CameraSet::SmartphoneVR>();
        Frames(1);  // the rig starts in touch mode, as the application does
        rig->SetViewModeAndHMDType(mode);
        rig->setCursorEnabled(true);
        Frames(2);
        return rig;
    }

    WindowFrontend* frontend = nullptr;
    sctest::TempDir dir;
    int _shots = 0;
};

bool YawRight() {
    return platform::HeadPose::yaw() >= 90;
}
bool YawAhead() {
    return platform::HeadPose::yaw() >= 0;
}
bool PitchDown() {
    return platform::HeadPose::pitch() >= 80;
}

TEST_F(RigWindow, SmartphoneMonoTurnsWithTheMouseAndTheArrowsWithTheCursorAtTheCentre) {
    BuildSmartphone(SmartphoneVRHMDType::SingleLensVR);
    ASSERT_FALSE(platform::VrLayer::stereo());
    ExpectMonoView(Capture(), kRed, "ahead");

    MouseLook(600, 0);  // 0.15 degrees a pixel: a quarter turn to the right
    Frames(1);
    EXPECT_FLOAT_EQ(platform::HeadPose::yaw(), 90);
    ExpectMonoView(Capture(), GREEN, "mouse right");

    MouseLook(-1200, 0);
    Frames(1);
    ExpectMonoView(Capture(), kBlue, "mouse left");

    HoldArrow(SDLK_RIGHT, YawAhead);
    EXPECT_LE(platform::HeadPose::yaw(), 0 + kOneFrameOfKeyTurn);
    ExpectMonoView(Capture(), kRed, "arrow right back to ahead");

    HoldArrow(SDLK_DOWN, PitchDown);
    ExpectMonoView(Capture(), YELLOW, "arrow down");

    // The mouse's vertical movement turns the pitch too.
    MouseLook(0, -600);
    Frames(1);
    EXPECT_LT(platform::HeadPose::pitch(), 0);
}

TEST_F(RigWindow, SmartphoneStereoShowsTwoEyesThatTurnWithTheHeadAndCarryTheCursor) {
    BuildSmartphone(SmartphoneVRHMDType::MultiLensVR);
    ASSERT_TRUE(platform::VrLayer::stereo());
    ExpectStereoView(Capture(), kRed, "ahead");

    HoldArrow(SDLK_RIGHT, YawRight);
    EXPECT_LE(platform::HeadPose::yaw(), 90 + kOneFrameOfKeyTurn);
    ExpectStereoView(Capture(), GREEN, "arrow right");

    MouseLook(-1200, 0);
    Frames(1);
    ExpectStereoView(Capture(), kBlue, "mouse left");
}

TEST_F(RigWindow, TouchModeKeepsTheViewStillWhileTheHeadTurns) {
    auto* rig = BuildSmartphone(SmartphoneVRHMDType::NonVR);
    rig->setCursorEnabled(false);
    Frames(1);
    const Shot before = Capture();
    MouseLook(600, 0);
    Frames(2);
    const Shot after = Capture();
    ASSERT_EQ(before.bottomUp.size(), after.bottomUp.size());
    EXPECT_TRUE(before.bottomUp == after.bottomUp) << "the touch-mode view moved with the head";
    EXPECT_EQ(after.Cursor(0, after.width, 0, after.height).count, 0)
        << "a switched-off cursor is drawn";
}

TEST_F(RigWindow, HeadMountedRigTurnsItsTestCameraWithTheHead) {
    Services::RegisterAppTemplates();
    engine::GameObject* root = CameraSet::BuildCameraRig(*world, CameraSet::RigKind::HeadMounted);
    auto* rig = root->GetComponent<CameraSet::GearVR>();
    ASSERT_NE(rig->centerCamera.get(), nullptr) << "no TestCamera fallback";
    Frames(1);
    rig->setCursorEnabled(true);
    Frames(2);
    ExpectMonoView(Capture(), kRed, "ahead");

    MouseLook(600, 0);
    Frames(1);
    ExpectMonoView(Capture(), GREEN, "mouse right");

    HoldArrow(SDLK_DOWN, PitchDown);
    ExpectMonoView(Capture(), YELLOW, "arrow down");
}

}  // namespace
