// The settings driven as a script drives the executable: the executable's own application
// entry, headless front end and script runner, in process. The run opens the "SettingMenu" scene
// the way the menu's settings button does (the rig in touch mode, then the scene change), finds
// its buttons with list-buttons and presses them with touch-button on the listed PATHs: it deletes
// a stored movie (gone from disk and from movie_files.json), and it changes the region (the
// loader follows it and the menu is told to reload the catalogue).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/camera/smartphone_vr.h"
#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/core/app_main.h"
#include "app/core/scenes/scene_manager.h"
#include "app/settings/config.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "main/app_entry.h"
#include "main/headless_frontend.h"
#include "main/script_commands.h"
#include "main/script_parser.h"
#include "main/script_runner.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/app_folders.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

// touch-listed kSuffix: touch-button on the PATH that the latest list-buttons listed for the button
// whose PATH ends in kSuffix, as someone reading the listing would type it.
class TouchListed : public ScriptCommand {
  public:
    TouchListed(std::string suffix, const engine::LogCapture* log)
        : _suffix(std::move(suffix)), _log(log) {}
    void Begin(ScriptContext& context) override {
        std::string path;
        for (const auto& t : _log->Texts()) {
            if (t.rfind("button ", 0) != 0) continue;
            const std::string p = t.substr(7, t.find(' ', 7) - 7);
            if (p.size() >= _suffix.size() &&
                p.compare(p.size() - _suffix.size(), _suffix.size(), _suffix) == 0)
                path = p;
        }
        if (path.empty()) {
            context.Fail("touch-listed: no listed button ends in " + _suffix);
            return;
        }
        engine::Log::Info("touch-listed " + path);
        std::string error;
        const ScriptCommandFactory* touch = ScriptCommands::Find("touch-button");
        _touch = touch ? (*touch)({path}, error) : nullptr;
        if (!_touch) {
            context.Fail("touch-listed: " + error);
            return;
        }
        _touch->Begin(context);
    }
    bool Step(ScriptContext& context, std::string& failure) override {
        return !_touch || _touch->Step(context, failure);
    }

  private:
    std::string _suffix;
    const engine::LogCapture* _log;
    std::unique_ptr<ScriptCommand> _touch;
};

class SettingsScript : public sctest::WorldTest {
  protected:
    void SetUp() override {
        folders = std::make_unique<sctest::AppFolders>(data, cache, assets);
        // No content server: the catalogue load ends at once as a network error.
        ASSERT_TRUE(engine::files::WriteText(
                        data / "hosts.json",
                        "{\"notif_register\": \"\", \"cms_host\": \"\", \"movie_list\": \"\"}")
                        .ok());
        options.hostSettingsPath = data / "hosts.json";
        const engine::LogCapture* capture = &log;
        ScriptCommands::Register("touch-listed",
                                 [capture](const std::vector<std::string>& args,
                                           std::string& error) -> std::unique_ptr<ScriptCommand> {
                                     if (args.size() != 1) {
                                         error = "touch-listed takes one SUFFIX";
                                         return nullptr;
                                     }
                                     return std::make_unique<TouchListed>(args[0], capture);
                                 });
    }
    void TearDown() override {
        world.reset();
        folders.reset();
        world = std::make_unique<engine::World>();
    }

    // Starts the application; the configuration is complete, the given movies are stored.
    void StartApp(const std::vector<std::string>& movies) {
        BuildApplication(*world, options);
        auto* app = Services::AppMain::Origin();
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 10));
        Services::Config::setLanguage(Types::LanguageType::English);
        Services::Config::setRegion(Types::RegionType::Other);
        Services::Config::setLens(Types::LensType::Mono);
        Services::Config::setNotifyEnabled(Types::ActiveState::Enabled);
        // The store is read and reconciled on a worker; it exists from the first frame that
        // finds that work done.
        ASSERT_TRUE(StepUntil([] { return Services::MovieFileManager::instance() != nullptr; }, 30))
            << "the movie store was never made";
        auto* loader = Services::MovieListLoader::instance();
        auto* store = Services::MovieFileManager::instance();
        ASSERT_TRUE(loader && store);
        for (const auto& m : movies) {
            ASSERT_TRUE(
                engine::files::WriteText(loader->movieDirPath() + "/" + m + ".mp4", "movie").ok());
            store->Add(m + ".png", m + ".mp4", Types::LanguageType::English,
                       Types::RegionType::Other, Types::MovieListCategoryID::Fun, false);
        }
        // What the menu's settings button does: touch mode, then the settings scene.
        auto* rig = app->cameraSet->GetComponent<CameraSet::SmartphoneVR>();
        ASSERT_NE(rig, nullptr);
        rig->SetViewModeAndHMDType(Types::SmartphoneVRHMDType::NonVR);
        Scene::SceneManager::ChangeScene("SettingMenu");
    }

    // Advances the script once before each frame, for at most 3000 rounds. A script that is stuck
    // leaves the loop still Running and fails the last check. An ASSERT here only leaves this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Run(const std::string& text) {
        auto script = ParseScript(text, "settings.txt");
        ASSERT_TRUE(script.ok()) << script.error();
        ScriptContext context(*world, options, &headless);
        ScriptRunner runner(std::move(script.value()), context);
        for (int i = 0; i < 3000; ++i) {
            // Tested before the frame, so no further frame runs once the script has finished or
            // failed.
            if (runner.Advance() != ScriptRunner::State::Running) break;
            ASSERT_TRUE(headless.Frame(*world));
        }
        ASSERT_EQ(runner.state(), ScriptRunner::State::Finished) << runner.failure();
    }

    sctest::TempDir data, cache, assets;
    AppOptions options;
    HeadlessFrontend headless;

  private:
    std::unique_ptr<sctest::AppFolders> folders;  // made in SetUp, put back in TearDown
};

TEST_F(SettingsScript, TheDeletePageRemovesAStoredMovieFromDiskAndFromTheStoreFile) {
    ASSERT_NO_FATAL_FAILURE(StartApp({"clip01", "clip02", "clip03"}));
    // The second stored movie's thumbnail is "Thumb1" (the first is the template button "Thumb").
    ASSERT_NO_FATAL_FAILURE(
        Run("wait-scene SettingMenu 5\n"
            "wait-log FadeInCallback 5\n"
            "list-buttons\n"
            "touch-listed /MenuDelete\n"
            "wait-log SettingPanelOnShow 5\n"
            "wait 1\n"
            "list-buttons\n"
            "touch-listed /Thumb1\n"
            "wait 1\n"
            "list-buttons\n"
            "touch-listed /OK\n"
            "wait 1.5\n"
            "quit\n"));
    EXPECT_TRUE(log.Contains("touch-listed AppMain/Canvas/SettingMenu/PanelMenu/MenuDelete"));
    EXPECT_TRUE(log.Contains("touch-listed AppMain/Canvas/SettingMenu/PanelDelete/Buttons/Thumb1"));

    auto* loader = Services::MovieListLoader::instance();
    EXPECT_FALSE(engine::files::FileExists(loader->movieDirPath() + "/clip02.mp4"));
    EXPECT_TRUE(engine::files::FileExists(loader->movieDirPath() + "/clip01.mp4"));
    EXPECT_TRUE(engine::files::FileExists(loader->movieDirPath() + "/clip03.mp4"));
    auto stored = engine::files::ReadText(Services::MovieFileManager::instance()->fileListPath());
    ASSERT_TRUE(stored.ok());
    EXPECT_THAT(stored.value(), ::testing::Not(HasSubstr("clip02.mp4")));
    EXPECT_THAT(stored.value(), HasSubstr("clip01.mp4"));
    EXPECT_THAT(stored.value(), HasSubstr("clip03.mp4"));
}

TEST_F(SettingsScript, ANewRegionIsSavedAndTheMenuIsToldToReloadTheCatalogueForIt) {
    ASSERT_NO_FATAL_FAILURE(StartApp({}));
    ASSERT_NO_FATAL_FAILURE(
        Run("wait-scene SettingMenu 5\n"
            "wait-log FadeInCallback 5\n"
            "list-buttons\n"
            "touch-listed /MenuRegion\n"
            "wait 1.2\n"
            "list-buttons\n"
            "touch-listed /NorthAmerica\n"
            "wait 1.2\n"
            "list-buttons\n"
            "touch-listed /BtnBack\n"
            "wait-scene MovieMenu 5\n"
            "wait 0.5\n"
            "quit\n"));
    EXPECT_EQ(Services::MovieListLoader::instance()->settings().region,
              Types::RegionType::NorthAmerica)
        << "the catalogue loader asks for the new region from now on";
    EXPECT_TRUE(log.ContainsPart("StartReturnFromMenu True")) << "the menu reloads the catalogue";
    auto config = engine::files::ReadText(Services::Config::configPath());
    ASSERT_TRUE(config.ok());
    EXPECT_THAT(config.value(), HasSubstr("\"region\": 0"));
}

}  // namespace
