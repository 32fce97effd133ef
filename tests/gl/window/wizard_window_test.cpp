// The first-run wizard drawn by the real window front end: the touch wizard on the canvas and the
// VR wizard in front of the head-mounted rig, in mono and in stereo. Pictures are kept when
// SPHERECAST_GL_TEST_SHOTS names a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "app/ui/wizard/setting_wizard.h"
#include "app/ui/wizard/vr_setting_wizard.h"
#include "app_window_test.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"

namespace {

// Walks the first-run wizard through its steps in a real window and checks the captured pictures
// by how bright certain places are. EnterWizard starts the application and waits for the wizard's
// scene; a test then presses a button of the current step, calls Settle until the change of step
// is over, and captures the still result. The fixture holds the wizard by its base type, and each
// test casts it to the touch or head-mounted kind to reach its panels and buttons.
class WizardWindow : public windowtest::AppWindowTest {
  protected:
    // Runs a fresh start into the wizard and until its first step takes presses.
    bool EnterWizard(bool headMounted) {
        Services::BootstrapOptions options;
        options.headMountedRig = headMounted;
        if (!Services::BuildApplication(*world, options)) return false;
        if (!FramesUntil([] { return Scene::SceneManager::currentName() == "SettingWizard"; }))
            return false;
        engine::GameObject* scene = Scene::SceneManager::current();
        // A scene without the wizard component, or no scene at all, leaves this null, and the
        // return below then gives false without asking it anything.
        wizard = scene ? scene->GetComponent<UI::SettingWizardBase>() : nullptr;
        return wizard && FramesUntil([&] { return !wizard->changing(); });
    }
    // Needs a wizard found by EnterWizard. Called between a press and the next press or capture,
    // so that neither falls into a change of step.
    void Settle() {
        ASSERT_TRUE(FramesUntil([&] { return !wizard->changing(); }));
    }

    // Not owned: it is a component of the current scene's object.
    UI::SettingWizardBase* wizard = nullptr;
};

TEST_F(WizardWindow, TouchWizardShowsItsTitleAndButtonsOverTheNightBackdrop) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    ASSERT_TRUE(EnterWizard(false));
    // The cast also proves that a start without the head-mounted rig builds the touch wizard.
    auto* touch = dynamic_cast<UI::SettingWizard*>(wizard);
    ASSERT_NE(touch, nullptr);
    auto shot = Capture("wizard-touch-language");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    // The offsets below are for a 1920 by 1080 picture, measured from its centre. The smaller
    // ratio keeps the layout inside the window: 1280 by 720 gives 2/3, so an offset of 270 becomes
    // about 180.
    const float scale = std::min(w / 1920.0f, h / 1080.0f);
    const int cx = w / 2, cy = h / 2;
    EXPECT_GT(
        Bright(*shot, cx, cy + static_cast<int>(300 * scale), static_cast<int>(400 * scale), 20),
        40)
        << "the title";
    // A button's label (its middle) is light on the dark button.
    const int bx = cx - static_cast<int>(270 * scale), by = cy + static_cast<int>(70 * scale);
    EXPECT_GT(Bright(*shot, bx, by, static_cast<int>(150 * scale), 12), 10) << "a label";
    // Comparing two channels instead of an exact colour leaves the shade of the backdrop free to
    // change.
    const engine::Color corner = shot->GetPixel(10, 10);
    EXPECT_GT(corner.b, corner.r) << "night blue behind";
    // The back button is not on the first step.
    EXPECT_EQ(Bright(*shot, cx - static_cast<int>(760 * scale), cy - static_cast<int>(430 * scale),
                     40, 20),
              0);

    touch->panels[0]->buttons[3]->Press();
    Settle();
    // Taken before any region is chosen, as the picture to compare with after coming back.
    auto region = Capture("wizard-touch-region");
    touch->panels[1]->buttons[1]->Press();
    Settle();
    auto lens = Capture("wizard-touch-lens");
    ASSERT_TRUE(region && lens);
    EXPECT_GT(Bright(*lens, cx - static_cast<int>(760 * scale), cy - static_cast<int>(430 * scale),
                     static_cast<int>(40 * scale), static_cast<int>(20 * scale)),
              0)
        << "the back button's arrow";

    // Back to the region: its answer shows as chosen, and its map is lit.
    touch->btnBack->Press();
    Settle();
    auto chosen = Capture("wizard-touch-region-chosen");
    ASSERT_TRUE(chosen);
    // The place of the second region button, buttons[1], which was pressed above.
    const int ox = cx + static_cast<int>(270 * scale), oy = cy - static_cast<int>(250 * scale);
    // The same area is measured before and after the choice, so the label, present in both,
    // cancels out and the gain of over 100 has to come from the marks of the choice.
    EXPECT_GT(
        Bright(*chosen, ox, oy, static_cast<int>(215 * scale), static_cast<int>(62 * scale)),
        Bright(*region, ox, oy, static_cast<int>(215 * scale), static_cast<int>(62 * scale)) + 100)
        << "the chosen button's bright edge and check mark";

    platform::VrLayer::SetStereo(true);
    auto stereo = Capture("wizard-touch-region-stereo");
    ASSERT_TRUE(stereo);
}

TEST_F(WizardWindow, VRWizardStandsAheadInMonoAndInEachEyeInStereo) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    ASSERT_TRUE(EnterWizard(true));
    auto* vr = dynamic_cast<UI::VRSettingWizard*>(wizard);
    ASSERT_NE(vr, nullptr);
    auto shot = Capture("wizard-vr-language");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    EXPECT_GT(Bright(*shot, w / 2, h / 2, w / 4, h / 4), 200) << "titles and labels ahead";

    // The head-mounted wizard's buttons are pressed through TargetPress, where the touch ones take
    // Press; the waits between steps are the same.
    vr->panels[0]->buttons[2]->TargetPress();
    Settle();
    vr->panels[1]->buttons[0]->TargetPress();
    Settle();
    auto region = Capture("wizard-vr-lens");
    ASSERT_TRUE(region);

    vr->btnBack->TargetPress();
    Settle();
    ASSERT_TRUE(Capture("wizard-vr-region-chosen"));

    platform::VrLayer::SetStereo(true);
    auto stereo = Capture("wizard-vr-region-stereo");
    ASSERT_TRUE(stereo);
    // Each eye has half the width, so the centres lie at a quarter and three quarters of it: 320
    // and 960 in a picture 1280 wide.
    for (int eye : {0, 1})
        EXPECT_GT(Bright(*stereo, w / 4 + eye * w / 2, h / 2, w / 8, h / 4), 50) << "eye " << eye;
}

}  // namespace
