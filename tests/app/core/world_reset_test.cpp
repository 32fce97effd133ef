// A new world is the whole reset: after a started run, nothing of it (singletons, hooks,
// templates, settings, platform stand-ins) is seen by the next world, and the next start-up in
// the same process runs as the first.
#include "app/core/check_google_play_service.h"
#include "app/core/prefab_loader.h"
#include "app/core/sound_service.h"
#include "app/core/system_utils.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "app_main_fixture.h"
#include "engine/core/application.h"
#include "engine/core/templates.h"
#include "engine/ui2d/screen.h"
#include "platform/accelerometer/accelerometer.h"
#include "platform/native_dialog/native_dialog.h"
#include "platform/service_check/google_service.h"
#include "platform/vr/vr_layer.h"

namespace coretest {
namespace {

using Sounds = Services::SoundService<Types::SoundType>;

// The one table holds every template the scenes, the root and the views ask for by name.
TEST_F(AppMainTest, TheApplicationRegistersEveryTemplateItsPartsAskFor) {
    // The templates are registered by the build, so it has to succeed before the table can be
    // asked.
    ASSERT_NE(Build(), nullptr);
    for (const char* name : {"Initializer",
                             "SettingWizard",
                             "TutorialSMP",
                             "MovieMenu",
                             "SettingMenu",
                             "MoviePlayer",
                             "SettingMenuTouch",
                             "VRSettingMenu",
                             "Dialog",
                             "VRFirstLoading",
                             "FirstLoading",
                             "VRMovieList",
                             "VRMoviePanel",
                             "VRDownloader",
                             "VRDisclaimer",
                             "Stage",
                             "CustomMovie/Tallowby2018",
                             "SmartphoneVRCamera",
                             "GearVRCamera",
                             "TestCamera",
                             "DeleteThumbnail"}) {
        // An EXPECT lets the loop go on, so one run reports each missing name.
        EXPECT_TRUE(engine::Templates::Exists(std::string("Prefabs/") + name)) << name;
    }
}

TEST_F(AppMainTest, ANewWorldForgetsEverythingTheLastRunMade) {
    // The override is cleared before the reading, so this is the device's own language. The value
    // is compared after the reset, when the English override set below has to be gone.
    const engine::SystemLanguage deviceLanguage = [] {
        engine::Application::ClearSystemLanguageOverride();
        return engine::Application::systemLanguage();
    }();
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
    // Makes the push check answer yes, the opposite of what the fresh world is expected to report.
    platform::GoogleService::SetPushConfiguredProbe([] { return true; });
    InstallHooks();
    ASSERT_NE(Build(), nullptr);
    Answer(Types::LoadState::Success);
    // Brings the run past its first loading, so that the reset meets an application in use and not
    // one that was merely built.
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    // From here each call moves a process-wide value away from what the new world must show: the
    // button reads Update instead of OK, the yaw is 40 instead of 0 and the screen is 640 by 480
    // instead of 1280 by 720. Without these changes the later checks would pass even if the reset
    // did nothing.
    Services::Config::SetHostSettingsOverride("/elsewhere/host_settings.json");
    platform::NativeDialog::SetPositiveButton("Update");
    platform::HeadPose::SetYawPitch(40, 5);
    platform::Accelerometer::Shake();
    engine::Screen::SetSize(640, 480);

    // Everything above is in place in this run.
    ASSERT_EQ(Services::AppMain::Origin(), app);
    // These are ASSERTs because a null after the reset proves something only if the pointer was
    // set before it.
    ASSERT_NE(Services::Config::Origin(), nullptr);
    ASSERT_NE(Services::LangManager::Origin(), nullptr);
    ASSERT_NE(Services::SystemUtils::Origin(), nullptr);
    ASSERT_NE(Services::PrefabLoader::instance(), nullptr);
    ASSERT_NE(Sounds::instance(), nullptr);
    ASSERT_TRUE(Services::CheckGooglePlayService::supported());
    ASSERT_TRUE(Services::AppServices::Get().loader.init);
    ASSERT_TRUE(engine::Templates::Exists("Prefabs/Initializer"));

    // The old world has to be destroyed before the new one is made. A plain assignment would
    // construct the new world first and then run the old one's teardown, which could clear static
    // state that the new world already relies on.
    world.reset();
    world = std::make_unique<engine::World>();

    // No build has run in the new world yet, so the singletons must be null and the flags at their
    // defaults.
    EXPECT_EQ(Services::AppMain::Origin(), nullptr);
    EXPECT_EQ(Services::Config::Origin(), nullptr);
    EXPECT_FALSE(Services::Config::loaded());
    EXPECT_EQ(Services::Config::hostSettingsOverride(), "");
    EXPECT_EQ(Services::LangManager::Origin(), nullptr);
    EXPECT_EQ(Services::SystemUtils::Origin(), nullptr);
    EXPECT_EQ(Services::PrefabLoader::instance(), nullptr);
    EXPECT_EQ(Sounds::instance(), nullptr);
    EXPECT_FALSE(Services::CheckGooglePlayService::supported());
    EXPECT_FALSE(Services::AppServices::Get().loader.init);
    EXPECT_FALSE(engine::Templates::Exists("Prefabs/Initializer"));
    // Compares with the language read at the start and not with a fixed one, so the result does
    // not depend on the machine.
    EXPECT_EQ(engine::Application::systemLanguage(), deviceLanguage);
    EXPECT_EQ(platform::NativeDialog::positiveButton(), "OK");
    EXPECT_FALSE(platform::GoogleService::PushConfigured());
    EXPECT_FLOAT_EQ(platform::HeadPose::yaw(), 0);
    EXPECT_FALSE(platform::Accelerometer::shaking());
    // The default size is back, and not the 640 by 480 of the last run.
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);

    // The next start-up in this process is a first start-up again.
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
    // The reset dropped the language override, so the conditions of the start are set up again
    // before Build, in the order of the first run.
    InstallHooks();
    ASSERT_NE(Build(), nullptr);
    // Build has set app anew; comparing it with Origin shows that the static pointer follows the
    // second application and not the destroyed one.
    EXPECT_EQ(Services::AppMain::Origin(), app);
    EXPECT_NE(Services::Config::Origin(), nullptr);
    // The list still has the entry from before the reset, so 2 means one init for each of the two
    // start-ups.
    EXPECT_EQ(loader.inits.size(), 2u);
}

}  // namespace
}  // namespace coretest
