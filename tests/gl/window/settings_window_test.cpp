// The settings drawn by the real window front end: the touch view on the canvas (first page, a
// setting page, the delete page with stored movies and its confirmation) and the VR view in front
// of the head-mounted rig. Pictures are kept when SPHERECAST_GL_TEST_SHOTS names a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/art/app_shaders.h"
#include "app/camera/gaze_buttons/vr_button.h"
#include "app/camera/smartphone_vr.h"
#include "app/content/content_services.h"
#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/delete/setting_panel_delete.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "app/ui/setting_menu/setting_menu.h"
#include "app/ui/setting_menu/vr_setting_menu.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/settings/vr_setting_panel.h"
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

// A 1 x 1 PNG (red): a stored thumbnail the loader can read.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
    0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The tests open the window first, then call EnterSettings, which builds the application, fills
// the store and leaves the opened menu in view. Settle and the downcasts in the tests read that
// pointer, so neither can come before EnterSettings has returned true.
class SettingsWindow : public windowtest::AppWindowTest {
  protected:
    // Starts the root with n stored movies (thumbnails drawn in code) and opens the settings.
    bool EnterSettings(bool headMounted, int movies) {
        Services::InstallContentServices();
        Services::RegisterShaders();  // as the executable's start-up does
        Services::BootstrapOptions options;
        options.headMountedRig = headMounted;
        // A false return records no failure of its own here; the caller's ASSERT_TRUE is what
        // stops the test.
        if (!Services::BuildApplication(*world, options)) return false;
        auto* app = Services::AppMain::Origin();
        // A fresh start goes through the loading view into the wizard; the settings open from
        // there.
        if (!FramesUntil([&] { return Scene::SceneManager::currentName() == "SettingWizard"; })) {
            // ASSERT macros need a void function, so this one records the failure and returns
            // false by hand.
            ADD_FAILURE() << "the wizard never opened";
            return false;
        }
        // The store is read and reconciled on a worker; it exists from the first frame that
        // finds that work done.
        if (!FramesUntil([] { return Services::MovieFileManager::instance() != nullptr; })) {
            ADD_FAILURE() << "the movie store was never made";
            return false;
        }
        auto* loader = Services::MovieListLoader::instance();
        auto* store = Services::MovieFileManager::instance();
        if (!loader || !store) return false;
        // Seven movies become clip00 to clip06: the even ones go to Clearward (four) and the odd
        // ones to Fun (three).
        for (int n = 0; n < movies; ++n) {
            const std::string name = "clip0" + std::to_string(n);
            engine::files::WriteText(loader->movieDirPath() + "/" + name + ".mp4", "movie");
            if (n != 2) {  // one thumbnail gone: its stand-in shows
                // The length is given because the picture contains zero bytes; built from the
                // pointer alone, the string would end at the first of them.
                std::string png(reinterpret_cast<const char*>(kPng), sizeof kPng);
                engine::files::WriteText(*loader->GetThumbPath(name + ".png"), png);
            }
            store->Add(
                name + ".png", name + ".mp4", Types::LanguageType::English,
                Types::RegionType::Other,
                n % 2 ? Types::MovieListCategoryID::Fun : Types::MovieListCategoryID::Clearward,
                false);
        }
        // The mode is set before the scene change, so the menu opens with it already in place.
        if (!headMounted) {
            if (auto* rig = app->cameraSet->GetComponent<CameraSet::SmartphoneVR>())
                rig->SetViewModeAndHMDType(Types::SmartphoneVRHMDType::NonVR);
        }
        Scene::SceneManager::ChangeScene("SettingMenu");
        // Polled anew after each wait: there may be no current scene yet, or one without a menu,
        // and both leave view null and the wait running. Finding the menu is not enough, it must
        // also report itself opened.
        return FramesUntil([&] {
            engine::GameObject* scene = Scene::SceneManager::current();
            view = scene ? scene->GetComponentInChildren<UI::SettingMenuBase>(true) : nullptr;
            return view && view->opened();
        });
    }
    // Needs a non-null view. A failed ASSERT leaves only this method, so the calling test records
    // the failure and runs on.
    void Settle() {
        ASSERT_TRUE(FramesUntil([&] { return !view->changing(); }));
    }

    // Null until EnterSettings finds the menu. The base type serves both kinds; each test casts it
    // down to the one it expects, which also proves that the right kind was opened.
    UI::SettingMenuBase* view = nullptr;
};

// Seven movies are one more than the six places of a page, so the delete page needs a second page
// holding a single thumbnail.
TEST_F(SettingsWindow, TouchSettingsShowTheirPagesAndTheDeletePageOverTheNightBackdrop) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    ASSERT_TRUE(EnterSettings(false, 7));
    auto* touch = dynamic_cast<UI::SettingMenu*>(view);
    ASSERT_NE(touch, nullptr);
    auto first = Capture("settings-touch-menu");
    ASSERT_TRUE(first);
    const int w = first->width(), h = first->height();
    // Layout units to pixels, by the tighter side: a 1280 x 720 picture gives 2/3, so the title's
    // 300 units above the middle become 200 pixels.
    const float scale = std::min(w / 1920.0f, h / 1080.0f);
    const int cx = w / 2, cy = h / 2;
    EXPECT_GT(
        Bright(*first, cx, cy + static_cast<int>(300 * scale), static_cast<int>(400 * scale), 20),
        40)
        << "the title";
    const engine::Color corner = first->GetPixel(10, 10);
    EXPECT_GT(corner.b, corner.r) << "night blue behind";

    // Settles after each press, so the next press or picture meets a menu that has stopped
    // changing.
    auto press = [&](const char* name) {
        engine::GameObject* o = world->FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<engine::Button>()->Press();
        Settle();
    };
    press("MenuRegion");
    ASSERT_TRUE(Capture("settings-touch-region"));
    press("NorthAmerica");
    press("MenuDelete");
    auto del = Capture("settings-touch-delete");
    ASSERT_TRUE(del);
    // Six thumbnails in the row just above the middle (the third one's picture is the stand-in).
    const float row = world->FindObject("Buttons")->transform().localScale().x;
    // Place centres lie 332 units apart and symmetric about the middle: -830, -498, -166, 166, 498
    // and 830. The stored thumbnail is red, so a strong red channel means that it is drawn there.
    auto litAt = [&](const engine::Texture2D& shot, int place) {
        return shot.GetPixel(cx + static_cast<int>((-830 + 332 * place) * row * scale),
                             cy + static_cast<int>(20 * scale))
                   .r > 0.5f;
    };
    int lit = 0;
    // The third place counts whatever its colour, so a sum of six demands red in the other five.
    for (int i = 0; i < 6; ++i) lit += litAt(*del, i) || i == 2;
    EXPECT_EQ(lit, 6);
    // The second page: the seventh movie in the first place, whole, and nothing else.
    auto* page = world->FindObject("PanelDelete")->GetComponent<UI::SettingPanelDelete>();
    page->btnNext->Press();
    // Pages count from zero. Waiting for the buttons as well means the change is over before the
    // picture is taken and the next button pressed.
    ASSERT_TRUE(FramesUntil([&] { return page->page() == 1 && page->buttonEnabled(); }));
    auto second = Capture("settings-touch-delete-page2");
    ASSERT_TRUE(second);
    EXPECT_TRUE(litAt(*second, 0)) << "the seventh thumbnail in the first place";
    // A point 20 units inside the left edge, the thumbnail reaching 154 to each side of its
    // centre. With a row scale of 1 in a 1280-wide picture it would fall 642 pixels left of a
    // middle at 640, just outside, so this check relies on the row being scaled down.
    const int left = cx + static_cast<int>((-830 - 154 + 20) * row * scale);
    EXPECT_GT(second->GetPixel(left, cy + static_cast<int>(20 * scale)).r, 0.5f)
        << "its left edge on screen";
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(litAt(*second, i)) << i;
    page->btnPrev->Press();
    ASSERT_TRUE(FramesUntil([&] { return page->page() == 0 && page->buttonEnabled(); }));
    world->FindObject("Thumb1")->GetComponent<engine::Button>()->Press();
    // Opened and accepting input are separate states; OK is pressed only after both hold.
    ASSERT_TRUE(FramesUntil([&] {
        return UI::MessageBox::Origin()->dialog()->uiEnabled() &&
               UI::MessageBox::Origin()->dialog()->opened();
    }));
    for (int i = 0; i < 30; ++i) world->Step();
    ASSERT_TRUE(Capture("settings-touch-delete-confirm"));
    UI::MessageBox::Origin()->dialog()->btnOK->Press();
    // Pictures are taken 30 and then 70 steps after OK. They only have to be captured; nothing
    // here checks that the movie has left the store.
    for (int i = 0; i < 30; ++i) world->Step();
    ASSERT_TRUE(Capture("settings-touch-delete-dropping"));
    for (int i = 0; i < 40; ++i) world->Step();
    ASSERT_TRUE(Capture("settings-touch-delete-done"));
}

// No movies are stored, since only the menu and the language page are visited.
TEST_F(SettingsWindow, VRSettingsStandAheadInMonoAndInEachEyeInStereo) {
    if (!OpenWindow()) GTEST_SKIP() << "no display for the window: " << skipReason;
    ASSERT_TRUE(EnterSettings(true, 0));
    auto* vr = dynamic_cast<UI::VRSettingMenu*>(view);
    ASSERT_NE(vr, nullptr);
    auto shot = Capture("settings-vr-menu");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    EXPECT_GT(Bright(*shot, w / 2, h / 2, w / 4, h / 4), 200) << "titles and labels ahead";
    world->FindObject("MenuLanguage")->GetComponent<UI::VRButton>()->TargetPress();
    Settle();
    ASSERT_TRUE(Capture("settings-vr-language"));
    // Switched once the page has settled, so the stereo picture shows the same page as the mono
    // one before it.
    platform::VrLayer::SetStereo(true);
    auto stereo = Capture("settings-vr-language-stereo");
    ASSERT_TRUE(stereo);
    // Each half of the picture is measured by itself, around x = 320 and x = 960 when it is 1280
    // wide, so a page drawn for one eye only fails.
    for (int eye : {0, 1})
        EXPECT_GT(Bright(*stereo, w / 4 + eye * w / 2, h / 2, w / 8, h / 4), 50) << "eye " << eye;
}

}  // namespace
