// The menu scene in the real application root, against a real content server on loopback: the
// first entry loads the catalogue and opens the stage, the return entries and their timings,
// network and version errors, planetarium mode, the touch-mode exits, the reset-camera button and
// the stage's labels.
#include <atomic>
#include <filesystem>

#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/tutorial.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "engine/core/files.h"
#include "engine/render/camera.h"
#include "menu_fixture.h"
#include "menu_servers.h"

namespace menutest {
namespace {

using contenttest::PlainEntry;

std::vector<std::string> ThreeMovies() {
    return {PlainEntry("alpha"), PlainEntry("bravo"), PlainEntry("charlie")};
}

std::string Text(const char* id) {
    return Services::LangManager::Origin()->GetText(id, 0).value_or("?");
}

class MovieMenuTest : public MenuTest {
  protected:
    // Opens the menu scene again through the scene manager, with the given entry.
    void Reenter(const std::function<void(Interface::IMovieMenu&)>& entry) {
        bool called = false;
        Scene::SceneManager::ChangeScene("MovieMenu", [&called, entry](Interface::IScene* scene) {
            auto* menu =
                scene ? scene->gameObject().GetComponent<Interface::IMovieMenu>() : nullptr;
            ASSERT_NE(menu, nullptr);
            entry(*menu);
            called = true;
        });
        ASSERT_TRUE(Pump([&] { return called; }, 10));
        entered = world->time();
    }
    void Press(UI::VRButton* button) {
        ASSERT_NE(button, nullptr);
        button->TargetPress();
    }
    double entered = 0;
};

TEST_F(MovieMenuTest, TheFirstEntryLoadsTheCatalogueOpensTheStageAndShowsTheMenu) {
    PutCatalogue(ThreeMovies());
    Scene::MovieMenu* menu = StartApp();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(WaitForMenu());
    menu = Menu();
    EXPECT_EQ(menu->movieList->movieParamList().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(data / "config.json"));
    EXPECT_GE(server.CountRequests("/thumb/alpha.png"), 1) << "the menu loads the thumbnails";
    // The view of the menu: the gaze cursor on a white background, the viewer of the settings.
    EXPECT_TRUE(Rig()->cursorEnabled());
    EXPECT_EQ(Rig()->centerCamera->backgroundColor, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(Rig()->hmdType(), Types::SmartphoneVRHMDType::MultiLensVR);
    // The stage is open and its buttons take presses once the list is in.
    Motif::StageMenu* buttons = Stage()->stageMenu();
    EXPECT_TRUE(buttons->enabledSetting() && buttons->enabledTutorial() &&
                buttons->enabledPlaneta());
    EXPECT_TRUE(Stage()->stage()->lightState());
    // The version panel lies on the floor under the viewer; the reset-camera button is live.
    UI::VRPanel* version = menu->vrPanel.at(0).get();
    ASSERT_TRUE(Pump([&] { return version->alpha() == 1.0f; }, 5));
    const engine::Vec3 at = version->transform().position();
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_FLOAT_EQ(at.y, 0);
    EXPECT_FLOAT_EQ(at.z, -7.5f);
    EXPECT_TRUE(menu->resetCameraRotate->colliderEnabled());
    // The labels rose into the places the stage gave them.
    ASSERT_TRUE(Pump([&] { return Stage()->labelSetting()->alpha() == 1.0f; }, 5));
    const engine::Vec3 label = Stage()->labelSetting()->transform().position();
    EXPECT_NEAR(label.x, -1.0f, 1e-4);
    EXPECT_NEAR(label.y, 0.56f, 1e-4);  // 1.14 m under the eye 2.4 m ahead: 25 degrees down
    EXPECT_NEAR(label.z, -5.1f, 1e-4);
    EXPECT_TRUE(Stage()->labelTutorial()->gameObject().activeSelf());
    // The middle button's label comes with the other two, under it.
    UI::VRPanel* planeta = Stage()->labelPlaneta();
    ASSERT_NE(planeta, nullptr);
    EXPECT_TRUE(planeta->gameObject().activeSelf());
    EXPECT_EQ(planeta->alpha(), 1.0f);
    EXPECT_NEAR(planeta->transform().position().x, 0.0f, 1e-4);
    EXPECT_NEAR(planeta->transform().position().y, 0.56f, 1e-4);
}

// The return entries open without the server: the opening takes its own time on the frame clock.
struct ReturnCase {
    const char* name;
    bool fromPlayer;
    double showsAfter;  // seconds from the entry until the menu comes in
};

TEST_F(MovieMenuTest, ReturnEntriesShowTheMenuAfterTheirOpening) {
    const ReturnCase cases[] = {
        {"from the settings", false, 2.0},
        {"from the player", true, 2.5},
    };
    PutCatalogue(ThreeMovies());
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int requests = server.CountRequests("/api/movie_list");
        Reenter([&c](Interface::IMovieMenu& m) {
            if (c.fromPlayer) {
                m.StartReturnFromPlayer();
            } else {
                m.StartReturnFromMenu(false);
            }
        });
        Scene::MovieMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->returnAccess());
        RunTo(entered + c.showsAfter - 0.05);
        EXPECT_FALSE(menu->menuShown());
        if (c.fromPlayer) {
            EXPECT_GT(Rig()->filterColor().a, 0.0f) << "still coming out of black";
        }
        RunTo(entered + c.showsAfter + 0.05);
        EXPECT_TRUE(menu->menuShown());
        EXPECT_EQ(Rig()->filterColor().a, 0.0f);
        EXPECT_EQ(menu->movieList->movieParamList().size(), 3u)
            << "the loader's catalogue, not a new load";
        EXPECT_EQ(server.CountRequests("/api/movie_list"), requests);
        EXPECT_EQ(menu->openedRotateLabel(), c.fromPlayer);
        if (c.fromPlayer) {
            // The reset-camera label shows for 3 s after the return from a movie.
            UI::VRPanel* label = Stage()->labelResetCamera();
            EXPECT_TRUE(label->gameObject().activeSelf());
            RunTo(entered + c.showsAfter + 2.9);
            EXPECT_TRUE(menu->openedRotateLabel());
            RunTo(entered + c.showsAfter + 3.4);
            EXPECT_FALSE(menu->openedRotateLabel());
            EXPECT_FALSE(label->gameObject().activeSelf());
        }
        ASSERT_TRUE(WaitForMenu());
    }
}

TEST_F(MovieMenuTest, AReturnFromThePlayerLoadsTheStageAgainAndStandsTheViewerAtItsCameraPoint) {
    PutCatalogue(ThreeMovies());
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Stage()->Unload();
    Frames(2);
    ASSERT_FALSE(Stage()->loaded());
    Rig()->setPosition({0, 0, 0});
    Reenter([](Interface::IMovieMenu& m) { m.StartReturnFromPlayer(); });
    ASSERT_TRUE(WaitForMenu());
    EXPECT_TRUE(Stage()->loaded());
    const engine::Vec3 p = Rig()->position();
    EXPECT_FLOAT_EQ(p.y, 1.7f);
    EXPECT_FLOAT_EQ(p.z, -7.5f);
    // The buttons of the new stage reach this menu.
    Press(Stage()->btnPlaneta());
    EXPECT_TRUE(Menu()->planetaEnabled());
}

TEST_F(MovieMenuTest, ANetworkErrorWithoutAnyCatalogueShowsTheMessageAndAnEmptyMenu) {
    contenttest::TrickServer trick;
    ServeCatalogue(
        trick,
        [](int) {
            return Reply{503, ""};
        },
        server.contentDir());
    trick.Start();
    StartApp(trick.base());
    ASSERT_TRUE(Pump([&] { return !MessageShown().empty(); }));
    EXPECT_EQ(MessageShown(), Text("error_network"));
    ASSERT_TRUE(WaitForMenu());
    EXPECT_TRUE(Menu()->movieList->movieParamList().empty());
    EXPECT_TRUE(Stage()->stageMenu()->enabledSetting()) << "the settings can still be reached";
}

// The first opening shows the menu 6 s after the catalogue has come (here as a network error,
// whose message box marks the moment): 1 s, the light, 2 s, the stage opens, 3 s. The stage
// and the list are there at once, so only the opening's own waits count.
TEST_F(MovieMenuTest, TheFirstOpeningShowsTheMenuSixSecondsAfterTheCatalogue) {
    contenttest::TrickServer trick;
    ServeCatalogue(
        trick,
        [](int) {
            return Reply{503, ""};
        },
        server.contentDir());
    trick.Start();
    StartApp(trick.base());
    ASSERT_TRUE(Pump([&] { return !MessageShown().empty(); }));
    const double ready = world->time();
    Scene::MovieMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    RunTo(ready + 6.0 - 0.05);
    EXPECT_FALSE(menu->menuShown());
    RunTo(ready + 6.0 + 0.05);
    EXPECT_TRUE(menu->menuShown());
}

TEST_F(MovieMenuTest, AVersionErrorStopsAtTheUpgradeMessageAndShowsItOnEveryResume) {
    contenttest::TrickServer trick;
    std::atomic<int> calls{0};
    const std::string good = contenttest::CatalogueJson("en", "us", ThreeMovies(), 2);
    const std::string newer = contenttest::CatalogueJson("en", "us", ThreeMovies(), 3);
    ServeCatalogue(
        trick,
        [&](int call) {
            calls = call + 1;
            return Reply{200, call == 0 ? good : newer};
        },
        server.contentDir());
    trick.Start();
    StartApp(trick.base());
    ASSERT_TRUE(Pump([&] { return Menu()->versionError(); }));
    ASSERT_EQ(nativeDialog->requests().size(), 1u);
    EXPECT_FALSE(Rig()->cursorEnabled());
    // Well past any opening: the menu never opens and the stage's buttons get no handlers.
    RunTo(world->time() + 10);
    EXPECT_FALSE(Menu()->menuShown());
    EXPECT_FALSE(Menu()->movieList->hasMovieParamList());
    EXPECT_EQ(Stage()->btnSetting()->ListenerCount(Types::VRButtonEventType::Press), 0u);
    for (size_t resumes = 1; resumes <= 2; ++resumes) {
        world->SetPaused(true);
        world->SetPaused(false);
        EXPECT_EQ(nativeDialog->requests().size(), 1u + resumes);
        EXPECT_TRUE(Menu()->versionError());
    }
}

TEST_F(MovieMenuTest, PlanetariumModeLeavesByAPressOrByItselfAfterTwentySeconds) {
    PutCatalogue(ThreeMovies());
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Scene::MovieMenu* menu = Menu();
    // By a press: the menu goes and comes back.
    Press(Stage()->btnPlaneta());
    EXPECT_TRUE(menu->planetaEnabled());
    EXPECT_FALSE(menu->menuShown());
    EXPECT_TRUE(Stage()->stage()->planetaMode());
    ASSERT_TRUE(Pump([&] { return Stage()->stageMenu()->enabledPlaneta(); }, 5));
    EXPECT_FALSE(Stage()->stageMenu()->enabledSetting()) << "only the planeta button in the mode";
    Press(Stage()->btnPlaneta());
    EXPECT_FALSE(menu->planetaEnabled());
    EXPECT_TRUE(menu->menuShown());
    EXPECT_FALSE(Stage()->stage()->planetaMode());
    ASSERT_TRUE(WaitForMenu());
    // By itself: on the first frame later than 20 s after the press.
    ASSERT_TRUE(Pump([&] { return Stage()->stageMenu()->enabledPlaneta(); }, 5));
    Press(Stage()->btnPlaneta());
    const double pressed = world->time();
    RunTo(pressed + 19.95);
    EXPECT_TRUE(menu->planetaEnabled());
    RunTo(pressed + 20.05);
    EXPECT_FALSE(menu->planetaEnabled());
    EXPECT_TRUE(menu->menuShown());
    EXPECT_FALSE(Stage()->stage()->planetaMode());
}

struct ExitCase {
    const char* name;
    bool tutorial;
    const char* scene;
};

TEST_F(MovieMenuTest, SettingsAndTutorialLeaveThroughTouchModeWithTheFloatingText) {
    const ExitCase cases[] = {
        {"settings", false, "SettingMenu"},
        {"tutorial", true, "TutorialSMP"},
    };
    PutCatalogue(ThreeMovies());
    StartApp();
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tutorial) Reenter([](Interface::IMovieMenu& m) { m.StartReturnFromMenu(false); });
        ASSERT_TRUE(WaitForMenu());
        Scene::MovieMenu* menu = Menu();
        Press(c.tutorial ? Stage()->btnTutorial() : Stage()->btnSetting());
        EXPECT_FALSE(menu->menuShown());
        EXPECT_FALSE(Stage()->stage()->lightState()) << "the stage dims";
        ASSERT_TRUE(Pump([&] { return !Rig()->cursorEnabled(); }, 10))
            << "the cursor goes with the list";
        engine::GameObject* text =
            menu->gameObject().transform().Find("FramelessText/Text")
                ? &menu->gameObject().transform().Find("FramelessText/Text")->gameObject()
                : nullptr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetComponent<engine::TextMesh>()->text, Text("start_touch_screen"));
        EXPECT_EQ(SceneName(), "MovieMenu");
        ASSERT_TRUE(Pump([&] { return SceneName() == c.scene; }, 10));
        EXPECT_EQ(Rig()->hmdType(), Types::SmartphoneVRHMDType::NonVR);
        if (c.tutorial) {
            auto* tutorial = Scene::SceneManager::current()->GetComponent<Scene::Tutorial>();
            ASSERT_NE(tutorial, nullptr);
            EXPECT_TRUE(tutorial->menuAccess()) << "the tutorial returns to this menu";
        }
        // The old menu's handlers left the long-lived stage buttons.
        EXPECT_EQ(Stage()->btnSetting()->ListenerCount(Types::VRButtonEventType::Press), 0u);
    }
}

TEST_F(MovieMenuTest, TheResetButtonTakesNoSecondPressUntilItsResetAnimationHasEnded) {
    PutCatalogue(ThreeMovies());
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    UI::ResetPositionButton* reset = Menu()->resetCameraRotate.get();
    ASSERT_TRUE(reset->colliderEnabled());
    Press(reset);
    const double pressed = world->time();
    EXPECT_FALSE(reset->colliderEnabled());
    // Its turn (1 s), a second's rest and the swing back (0.25 s).
    RunTo(pressed + 2.2);
    EXPECT_FALSE(reset->colliderEnabled());
    RunTo(pressed + 2.3);
    EXPECT_TRUE(reset->colliderEnabled());
    EXPECT_NEAR(reset->arrow->transform().localEulerAngles().y, 30.0f, 1e-3);
}

TEST_F(MovieMenuTest, HidingTheMenuClosesTheResetLabelAndItsTimerThenDoesNothing) {
    PutCatalogue(ThreeMovies());
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Reenter([](Interface::IMovieMenu& m) { m.StartReturnFromPlayer(); });
    Scene::MovieMenu* menu = Menu();
    RunTo(entered + 2.6);
    ASSERT_TRUE(menu->openedRotateLabel());
    UI::VRPanel* label = Stage()->labelResetCamera();
    // Beside the reset-camera button on the floor 0.6 m ahead of the feet.
    const engine::Vec3 rest(0.5f, 0.3f, -6.9f);
    Press(Stage()->btnPlaneta());  // hides the menu
    EXPECT_FALSE(menu->openedRotateLabel());
    RunTo(entered + 2.6 + 0.3);
    EXPECT_FALSE(label->gameObject().activeSelf());
    EXPECT_NEAR(glm::length(label->transform().position() - rest), 0.0f, 1e-4)
        << "back in its place";
    // Shown again before the timer's end: the timer leaves the label the menu shows alone.
    Press(Stage()->btnPlaneta());
    RunTo(entered + 2.5 + 3.5);
    EXPECT_FALSE(label->gameObject().activeSelf());
    EXPECT_TRUE(Stage()->labelSetting()->gameObject().activeSelf());
}

struct CleanupCase {
    const char* name;
    bool serverUp;   // the menu's own load gets the catalogue
    bool strayKept;  // the stored movie the catalogue does not list
};

class StoreCleanupTest : public MovieMenuTest, public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(StoreCleanupTest,
       ReturningFromTheSettingsWithANewCatalogueCleansTheStoreOnlyAfterASuccessfulLoad) {
    const CleanupCase& c = GetParam();
    contenttest::TrickServer trick;
    std::atomic<int> calls{0};
    const std::string body = contenttest::CatalogueJson("en", "us", ThreeMovies());
    ServeCatalogue(
        trick,
        [&](int call) {
            calls = call + 1;
            return call == 0 || c.serverUp ? Reply{200, body} : Reply{503, ""};
        },
        server.contentDir());
    trick.Start();
    ASSERT_TRUE(engine::files::CreateDirectories(MovieFolder()).ok());
    ASSERT_TRUE(engine::files::WriteText(MovieFolder() + "/stray.mp4", "stray").ok());
    ASSERT_TRUE(
        engine::files::WriteText(
            StoreFile(),
            R"({"movie_file": [{"thumb": "stray.png", "movie": "stray.mp4",)"
            R"( "lang_type": 1, "region_type": 0, "category_id": 1, "is_custom_movie": false}]})")
            .ok());
    StartApp(trick.base());
    ASSERT_TRUE(WaitForMenu());
    ASSERT_TRUE(std::filesystem::exists(MovieFolder() + "/stray.mp4"));
    const int before = calls.load();
    // The region changed in the settings: the offline copy is of the other region.
    Services::Config::setRegion(Types::RegionType::Other);
    Reenter([](Interface::IMovieMenu& m) { m.StartReturnFromMenu(true); });
    ASSERT_TRUE(WaitForMenu());
    EXPECT_EQ(calls.load(), before + 1) << "a changed language or region loads the catalogue again";
    if (!c.serverUp) {
        EXPECT_EQ(MessageShown(), Text("error_network"));
    }
    if (c.serverUp) {
        EXPECT_EQ(Menu()->movieList->movieParamList().size(), 3u) << "the new catalogue";
    }
    EXPECT_EQ(std::filesystem::exists(MovieFolder() + "/stray.mp4"), c.strayKept);
}

INSTANTIATE_TEST_SUITE_P(Loads, StoreCleanupTest,
                         ::testing::Values(CleanupCase{"loaded", true, false},
                                           CleanupCase{"failed", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace menutest
