// The launch of a pressed movie in the real application against real servers on loopback: the
// turn's rules, then the whole sequence for a stored movie, a disclaimer, a download, both, a
// branching movie's archive, and the failures (HTTP 404, a stall, a panel template without its
// component), up to the player scene or back to the menu.
#include <atomic>
#include <filesystem>
#include <map>

#include "app/core/prefab_loader.h"
#include "app/core/scenes/scene_manager.h"
#include "app/settings/lang_manager.h"
#include "app/ui/download/vr_disclaimer.h"
#include "app/ui/download/vr_download.h"
#include "engine/core/files.h"
#include "engine/core/templates.h"
#include "engine/render/camera.h"
#include "menu_fixture.h"
#include "menu_servers.h"

namespace menutest {
namespace {

using contenttest::CustomEntry;
using contenttest::PlainEntry;
using Motif::StageAnimateType;
using Scene::MovieMenu;

// --- the rules ---

struct DrawCase {
    // One row holds a draw and all that must follow from it: the turn, the drive, the turn back
    // and the camera's angle in degrees.
    float draw;
    StageAnimateType rotate, drive, back;
    float angle;
};

TEST(LaunchRules, ADrawGivesATurnItsDriveItsWayBackAndItsAngle) {
    // Each whole number starts a new turn: 0 up to 1 gives -60 degrees, 1 up to 2 gives 0, and 2
    // up to 3 gives 60. The rows at 0.999 and 1.0 pin the border, and exactly 3.0 falls back to
    // the first turn.
    const DrawCase cases[] = {
        {0.0f, StageAnimateType::Rotate01, StageAnimateType::Drive01, StageAnimateType::RotateRev01,
         -60},
        {0.999f, StageAnimateType::Rotate01, StageAnimateType::Drive01,
         StageAnimateType::RotateRev01, -60},
        {1.0f, StageAnimateType::Rotate02, StageAnimateType::Drive02, StageAnimateType::RotateRev02,
         0},
        {1.5f, StageAnimateType::Rotate02, StageAnimateType::Drive02, StageAnimateType::RotateRev02,
         0},
        {2.0f, StageAnimateType::Rotate03, StageAnimateType::Drive03, StageAnimateType::RotateRev03,
         60},
        {2.999f, StageAnimateType::Rotate03, StageAnimateType::Drive03,
         StageAnimateType::RotateRev03, 60},
        {3.0f, StageAnimateType::Rotate01, StageAnimateType::Drive01, StageAnimateType::RotateRev01,
         -60},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.draw);
        // The turn computed here, not the expected one, goes into the three functions below, so
        // the whole chain from the draw is tested.
        const StageAnimateType rotate = MovieMenu::RotateOfDraw(c.draw);
        EXPECT_EQ(rotate, c.rotate);
        EXPECT_EQ(MovieMenu::DriveOfRotate(rotate), c.drive);
        EXPECT_EQ(MovieMenu::ReverseOfRotate(rotate), c.back);
        EXPECT_EQ(MovieMenu::TurnAngle(rotate), c.angle);
    }
    // Anything that is not a turn faces straight ahead.
    for (StageAnimateType t :
         {StageAnimateType::Start, StageAnimateType::Drive01, StageAnimateType::RotateRev03})
        EXPECT_EQ(MovieMenu::TurnAngle(t), 0.0f);
}

TEST(LaunchRules, TheThreeTurnsAreEquallyLikely) {
    std::map<StageAnimateType, int> counts;
    for (int i = 0; i < 3000; ++i) {
        const float draw = MovieMenu::DrawTurn();
        ASSERT_GE(draw, 0.0f);
        // The upper bound is inclusive; a draw of exactly 3.0 is allowed because RotateOfDraw maps
        // it to the first turn.
        ASSERT_LE(draw, 3.0f);
        ++counts[MovieMenu::RotateOfDraw(draw)];
    }
    for (StageAnimateType t :
         {StageAnimateType::Rotate01, StageAnimateType::Rotate02, StageAnimateType::Rotate03}) {
        // Of 3000 draws each turn should get about 1000, with a standard deviation near 26. A
        // margin of 150 is almost six deviations, so chance alone hardly ever fails this.
        EXPECT_GT(counts[t], 850);
        EXPECT_LT(counts[t], 1150);
    }
}

TEST(LaunchRules, TheWhiteoutStaysClearForSevenEighthsOfItsEasedValue) {
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {0.5f, 0.0f}, {0.875f, 0.0f}, {0.9375f, 0.5f}, {1.0f, 1.0f}};
    // The last eighth is stretched to the full range, (v - 0.875) / 0.125: 0.9375 gives 0.5 and 1
    // gives 1, while all values up to 0.875 give 0.
    for (const auto& [v, alpha] : cases) EXPECT_NEAR(MovieMenu::WhiteoutAlpha(v), alpha, 1e-5) << v;
}

TEST(LaunchRules, TheShownProgressNeverGoesDown) {
    struct Case {
        float shown, loader, next;
    };
    // The result is the larger of the two values: with 0.5 shown and 0.2 from the loader it stays
    // at 0.5, and a loader that starts again at 0 does not pull it back.
    const Case cases[] = {{0.0f, 0.0f, 0.0f},
                          {0.2f, 0.5f, 0.5f},
                          {0.5f, 0.2f, 0.5f},
                          {0.5f, 0.0f, 0.5f},
                          {0.9f, 1.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(MovieMenu::NextProgress(c.shown, c.loader), c.next) << c.shown << " " << c.loader;
}

// --- the sequence ---

std::string WithDisclaimer(std::string entry) {
    // Position 1 is just behind the opening brace, so the entry has to be a JSON object with at
    // least one member, or the added comma would break it.
    return entry.insert(1, "\"disclaimer\": true, ");
}

// Adds the steps of a launch to the menu fixture: press a movie, accept the disclaimer, recognise
// the drive and follow the way back after a failure. The panel getters read the menu's present
// state, so null means not opened yet as well as already gone, and the tests poll them.
class LaunchTest : public MenuTest {
  protected:
    // Presses the movie as the list hands it on, with the turn of draw (1.5: straight ahead).
    void Press(const std::string& title, float draw = 1.5f) {
        Scene::MovieMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        // Replaces the random draw, so the turn is known beforehand. The value is captured by copy
        // because the menu keeps the function after this method has returned.
        menu->randomTurn = [draw] { return draw; };
        menu->PressMovie(Entry(title));
    }
    UI::VRDisclaimer* Disclaimer() const { return Menu() ? Menu()->disclaimer() : nullptr; }
    UI::VRDownload* Downloader() const { return Menu() ? Menu()->downloader() : nullptr; }
    void Accept() {
        // The panel may still be missing or its button not yet enabled, so both are waited for
        // before the press.
        ASSERT_TRUE(Pump([&] { return Disclaimer() && Disclaimer()->buttonEnabled(); }, 10));
        Disclaimer()->btnAccept->TargetPress();
    }
    bool Driving() const {
        engine::GameObject* rig = CameraRig();
        // The point is asked for only while the stage is loaded; during and after the unloading
        // the answer is simply false.
        engine::GameObject* point =
            Stage() && Stage()->loaded() ? Stage()->carBackViewPoint() : nullptr;
        // The drive is recognised by the rig's parent: the rig hangs on the pivot during the turn
        // and on the point behind the car during the drive.
        return rig && point && rig->transform().parent() == &point->transform();
    }
    bool InPlayer() { return SceneName() == "MoviePlayer"; }
    std::string Store() const { return contenttest::ReadFile(StoreFile()); }
    void PutMovie(const std::string& name) {
        // The file is small, so the download is short; tests that need to watch or hold it serve
        // their own.
        server.Put("movie/" + name + ".mp4", contenttest::MovieBytes(40000, 7));
    }
    // A movie downloaded on an earlier run: its file and its entry in the store.
    void StoreMovie(const std::string& name) {
        ASSERT_TRUE(engine::files::CreateDirectories(MovieFolder()).ok());
        ASSERT_TRUE(engine::files::WriteText(MovieFolder() + "/" + name + ".mp4", "stored").ok());
        // The language type 1 and region type 0 agree with lang 1 and region 0 in the config.json
        // that the fixture writes. The tests call this before StartApp, so the application starts
        // with the record in place.
        ASSERT_TRUE(engine::files::WriteText(
                        StoreFile(), "{\"movie_file\": [{\"thumb\": \"" + name +
                                         ".png\", \"movie\": \"" + name +
                                         ".mp4\", \"lang_type\": 1, \"region_type\": 0, "
                                         "\"category_id\": 1, \"is_custom_movie\": false}]}")
                        .ok());
    }
    // After a failure: the message, its button, the turn back and the menu again.
    void ExpectTheWayBack() {
        // The order follows the failure as the user meets it: the message appears, both panels go,
        // the button is pressed and the menu returns. The message has to be closed before the wait
        // for the menu.
        ASSERT_TRUE(Pump([&] { return !MessageShown().empty(); }, 30));
        // If the text is missing from the language table, value_or turns it into a question mark,
        // and the comparison fails instead of reading an empty optional.
        EXPECT_EQ(MessageShown(),
                  Services::LangManager::Origin()->GetText("error_network", 0).value_or("?"));
        ASSERT_TRUE(Pump([&] { return !Disclaimer() && !Downloader(); }, 5)) << "both panels go";
        CloseMessage();
        ASSERT_TRUE(WaitForMenu(30));
        EXPECT_FALSE(InPlayer());
        EXPECT_EQ(SceneName(), "MovieMenu");
        // The camera faces ahead again from where it stood.
        engine::GameObject* pivot = Menu()->cameraRotateRig();
        ASSERT_NE(pivot, nullptr) << "the pivot stays for the next press";
        EXPECT_NEAR(pivot->transform().localEulerAngles().y, 0.0f, 1e-3);
        // The rig is again at the depth where it stood before the press, so the next launch starts
        // from the same place.
        EXPECT_NEAR(CameraRig()->transform().position().z, -7.5f, 1e-3);
    }
};

TEST_F(LaunchTest, AStoredMovieWithoutDisclaimerDrivesAsSoonAsTheTurnEndsAndOpensThePlayer) {
    PutCatalogue({PlainEntry("alpha"), PlainEntry("bravo")});
    StoreMovie("alpha");
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    // A draw of 0.5 lies in the first third and gives Rotate01, the turn to -60 degrees.
    Press("alpha", 0.5f);
    EXPECT_EQ(Menu()->rotateAnimate(), StageAnimateType::Rotate01);
    EXPECT_FALSE(Menu()->menuShown());
    ASSERT_NE(Menu()->cameraRotateRig(), nullptr);
    // During the turn the rig hangs on the pivot, so turning the pivot swings the camera.
    EXPECT_EQ(CameraRig()->transform().parent(), &Menu()->cameraRotateRig()->transform());
    ASSERT_TRUE(Pump([&] { return Driving(); }, 30));
    // Taken on the first frame on which the rig is behind the car; the durations below count from
    // here.
    const double driveStart = world->time();
    EXPECT_EQ(Disclaimer(), nullptr);
    EXPECT_EQ(Downloader(), nullptr);
    EXPECT_FALSE(Menu()->movieDownload());
    EXPECT_EQ(Menu()->cameraRotateRig(), nullptr) << "the drive takes the rig off the pivot";
    EXPECT_FALSE(log.ContainsPart("alpha.mp4 :")) << "nothing is downloaded";
    // The player comes after both the 3.5 s approach and the 4.0 s drive.
    ASSERT_TRUE(Pump([&] { return !Stage()->loaded(); }, 30));
    // The longer of the two animations decides. The 1e-6 absorbs rounding in the summed frame
    // times, and the upper bound leaves about six frames for the change.
    EXPECT_GE(world->time() - driveStart, 4.0 - 1e-6);
    EXPECT_LT(world->time() - driveStart, 4.1);
    // The rig is back under the camera set at its origin, since the stage it was riding on is
    // gone.
    EXPECT_EQ(CameraRig()->transform().parent(), &Rig()->transform());
    EXPECT_EQ(CameraRig()->transform().localPosition(), engine::Vec3(0));
    EXPECT_EQ(Rig()->filterColor(), engine::Color(0, 0, 0, 0));
    // The filter is clear again, but the background now has the same 0.8 grey as the whiteout, so
    // the view stays grey until the player opens.
    EXPECT_EQ(Rig()->centerCamera->backgroundColor, engine::Color(0.8f, 0.8f, 0.8f, 1));
    ASSERT_TRUE(Pump([&] { return InPlayer(); }, 10));
    EXPECT_TRUE(log.Contains("ChangeScene MoviePlayer alpha"));
}

TEST_F(LaunchTest, TheWhiteoutAndTheCameraGlideFollowTheirCurves) {
    PutCatalogue({PlainEntry("alpha")});
    StoreMovie("alpha");
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Press("alpha", 2.5f);
    ASSERT_TRUE(Pump([&] { return Driving(); }, 30));
    const double start = world->time();
    const engine::Vec3 from = CameraRig()->transform().localPosition();
    // The checks below compare fractions of this distance and would mean nothing if the glide
    // started at its goal.
    ASSERT_GT(glm::length(from), 0.1f);
    // Clear while the eased value is below 7/8 (ease-out cubic: until about 1.76 s of 3.5 s).
    RunTo(start + 1.5);
    // At 1.5 s the eased value is 1 - (1 - 1.5/3.5)^3, about 0.81. That is below 0.875, so the
    // alpha is exactly 0 although the camera is already moving.
    EXPECT_EQ(Rig()->filterColor().a, 0.0f);
    EXPECT_LT(glm::length(CameraRig()->transform().localPosition()), glm::length(from));
    // The glide onto the point behind the car: 3.5 s, ease-in-out cubic, half-way at 1.75 s.
    RunTo(start + 1.75);
    EXPECT_NEAR(glm::length(CameraRig()->transform().localPosition()), 0.5f * glm::length(from),
                1e-3f);
    RunTo(start + 3.0);
    // At 3.0 s the eased value is about 0.997, which gives an alpha near 0.98.
    EXPECT_GT(Rig()->filterColor().a, 0.5f);
    EXPECT_NEAR(Rig()->filterColor().r, 0.8f, 1e-5);
    RunTo(start + 3.45);
    EXPECT_FALSE(Menu()->cameraWhiteout());
    // Just before the end, 4 * (0.05/3.5)^3, about 0.000012 of the distance, is left. The bound
    // has to be this small to show that the glide has not finished early.
    EXPECT_GT(glm::length(CameraRig()->transform().localPosition()), 1e-5f);
    // One extra frame makes sure that the step which reaches 3.5 s has been run.
    RunTo(start + 3.5 + 1.0 / 60);
    EXPECT_TRUE(Menu()->cameraWhiteout());
    EXPECT_NEAR(glm::length(CameraRig()->transform().localPosition()), 0.0f, 1e-5f);
    RunTo(start + 3.55);
    EXPECT_TRUE(Menu()->cameraWhiteout());
    // The two completions are separate flags; the player needs both, so the end of the whiteout
    // alone opens nothing.
    EXPECT_FALSE(Menu()->driveAnimateComplete()) << "the drive takes 4.0 s";
}

// A turning draw swings the camera with the car: 1.5 s, ease-in-out cubic, half the angle and
// half the way at 0.75 s, and there at 1.5 s, not before.
TEST_F(LaunchTest, TheCameraTurnsWithTheDrawInOneAndAHalfSeconds) {
    PutCatalogue({PlainEntry("alpha")});
    StoreMovie("alpha");
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    // Taken before the press, while the rig still stands at its place in the menu.
    const engine::Vec3 from = CameraRig()->transform().position();
    const engine::Vec3 target(0, 1.7f, -4.5f);
    Press("alpha", 0.5f);  // Rotate01: -60 degrees
    const double pressed = world->time();
    engine::GameObject* pivot = Menu()->cameraRotateRig();
    ASSERT_NE(pivot, nullptr);
    auto yaw = [&] {
        const float y = pivot->transform().localEulerAngles().y;
        // Angles come back from 0 to 360, so those above 180 are folded to negative ones: 300
        // becomes -60.
        return y > 180 ? y - 360 : y;
    };
    RunTo(pressed + 0.75);
    EXPECT_NEAR(yaw(), -30.0f, 0.05f);
    // The position is read in the pivot's space, where the turn does not bend the path. Half-way,
    // z lies between -7.5 and -4.5, at -6.
    EXPECT_NEAR(glm::length(CameraRig()->transform().localPosition() - (from + target) * 0.5f),
                0.0f, 1e-3f);
    RunTo(pressed + 1.4);
    // At 1.4 s about 0.0012 of the turn is left, or 0.07 degrees, so the yaw is near -59.93. The
    // two bounds accept that and refuse a turn that has already ended.
    EXPECT_GT(yaw(), -59.98f) << "still turning";
    EXPECT_LT(yaw(), -59.5f);
    RunTo(pressed + 1.5);
    EXPECT_NEAR(yaw(), -60.0f, 1e-3f);
    EXPECT_NEAR(glm::length(CameraRig()->transform().localPosition() - target), 0.0f, 1e-4f);
    // The drive waits for the turn of the car, which lasts longer than the 1.5 s of the camera.
    EXPECT_FALSE(Driving()) << "the car's turn is still running";
}

TEST_F(LaunchTest, ADisclaimerHoldsTheDriveUntilItIsAccepted) {
    PutCatalogue({WithDisclaimer(PlainEntry("alpha"))});
    StoreMovie("alpha");
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Press("alpha", 2.5f);
    ASSERT_TRUE(Pump([&] { return Disclaimer() != nullptr; }, 30));
    // The movie is stored, so the disclaimer is the one thing that can hold the drive.
    EXPECT_EQ(Downloader(), nullptr);
    EXPECT_NEAR(Disclaimer()->transform().eulerAngles().y, 60.0f, 1e-3)
        << "it faces the turned camera";
    ASSERT_TRUE(Pump([&] { return Disclaimer()->buttonEnabled(); }, 5));
    // Five seconds of frame time pass with the button ready but not pressed; a drive that started
    // on a timer would show here.
    RunTo(world->time() + 5);
    EXPECT_FALSE(Driving()) << "no drive before the acceptance";
    Accept();
    // No frame runs between the press and this check, so the buttons must go off within the press
    // itself. A second press during the fade then finds them off.
    EXPECT_FALSE(Disclaimer()->buttonEnabled()) << "its buttons go off as it fades";
    ASSERT_TRUE(Pump([&] { return Driving(); }, 5));
    EXPECT_EQ(Disclaimer(), nullptr);
    ASSERT_TRUE(Pump([&] { return InPlayer(); }, 30));
}

TEST_F(LaunchTest, AMovieNotStoredIsDownloadedWithGrowingProgressThenPlayed) {
    PutCatalogue({PlainEntry("alpha")});
    // Much larger than the file of PutMovie, which gives the progress more steps to show.
    server.Put("movie/alpha.mp4", contenttest::MovieBytes(3000000, 7));
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Press("alpha", 0.2f);
    ASSERT_TRUE(Pump([&] { return Downloader() != nullptr; }, 30));
    EXPECT_TRUE(Menu()->movieDownload());
    EXPECT_EQ(Disclaimer(), nullptr);
    float shown = 0;
    bool decreased = false;
    ASSERT_TRUE(Pump(
        [&] {
            // The panel is fetched anew on each test of the condition because it goes away before
            // the drive begins; shown then keeps the last value that was read.
            if (UI::VRDownload* d = Downloader()) {
                // The comparison has to come before shown is overwritten. The flag stays set, so a
                // single step down anywhere in the download is caught.
                decreased = decreased || d->progress() < shown;
                shown = d->progress();
            }
            return Driving();
        },
        60));
    EXPECT_FALSE(decreased);
    EXPECT_GT(shown, 0.0f);
    EXPECT_EQ(Downloader(), nullptr) << "the panel rose out and went";
    ASSERT_TRUE(Pump([&] { return InPlayer(); }, 30));
    // The file and its record in the store are both checked, since a later run needs the two
    // together.
    EXPECT_TRUE(std::filesystem::exists(MovieFolder() + "/alpha.mp4"));
    EXPECT_NE(Store().find("\"alpha.mp4\""), std::string::npos) << Store();
}

// The flag selects which of the two conditions is met first; the name becomes part of the test's
// name.
struct BothCase {
    const char* name;
    bool acceptFirst;
};

class BothPanelsTest : public LaunchTest, public ::testing::WithParamInterface<BothCase> {};

TEST_P(BothPanelsTest, TheDriveWaitsForTheLastOfTheDisclaimerAndTheDownload) {
    contenttest::TrickServer trick;
    // The closed gate keeps the download from finishing, so both panels are certain to be open
    // together and the test alone decides the order.
    std::atomic<bool> open{false};
    ServeGatedFile(trick, "/movie/alpha.mp4", contenttest::MovieBytes(20000, 3), open);
    ServeCatalogue(
        trick,
        [](int) {
            return Reply{
                200, contenttest::CatalogueJson("en", "us", {WithDisclaimer(PlainEntry("alpha"))})};
        },
        server.contentDir());
    trick.Start();
    StartApp(trick.base());
    ASSERT_TRUE(WaitForMenu());
    Press("alpha");
    ASSERT_TRUE(Pump([&] { return Disclaimer() && Downloader(); }, 30)) << "both panels at once";
    if (GetParam().acceptFirst) {
        Accept();
        ASSERT_TRUE(Pump([&] { return Disclaimer() == nullptr; }, 5));
        // Two seconds of frame time after the acceptance: the drive must not start while the
        // download is held.
        RunTo(world->time() + 2);
        EXPECT_FALSE(Driving()) << "the download is still running";
        open = true;
    } else {
        open = true;
        // The end of a download needs real time for the network, so this waits with Pump; the two
        // seconds after it need only the frame clock.
        ASSERT_TRUE(Pump([&] { return Downloader() == nullptr; }, 30));
        RunTo(world->time() + 2);
        EXPECT_FALSE(Driving()) << "the disclaimer is not accepted yet";
        Accept();
    }
    // Both orders meet here: once the second condition is met, the drive starts without anything
    // further.
    ASSERT_TRUE(Pump([&] { return Driving(); }, 30));
    ASSERT_TRUE(Pump([&] { return InPlayer(); }, 30));
}

INSTANTIATE_TEST_SUITE_P(Orders, BothPanelsTest,
                         ::testing::Values(BothCase{"AcceptFirst", true},
                                           BothCase{"DownloadFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, ADownloadThatFindsNoMovieTurnsBackAndALateAcceptNeverOpensThePlayer) {
    // The catalogue lists the movie and asks for a disclaimer, but no file is put on the server,
    // so the download gets the 404.
    PutCatalogue({WithDisclaimer(PlainEntry("missing"))});
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Press("missing", 0.5f);
    ASSERT_TRUE(Pump([&] { return Menu()->launchFailed(); }, 30)) << "HTTP 404";
    ASSERT_TRUE(log.ContainsPart("404"));
    ExpectTheWayBack();
    // Runs on after the return to the menu, so anything left over from the launch would have time
    // to open the player.
    RunTo(world->time() + 6);
    EXPECT_FALSE(InPlayer());
    EXPECT_FALSE(std::filesystem::exists(MovieFolder() + "/missing.mp4"));
}

TEST_F(LaunchTest, ADownloadThatIsNoMovieTurnsBackWithTheNetworkError) {
    // A portal's sign-in page answered with 200 in place of the movie.
    server.Put("movie/portal.mp4",
               "<!DOCTYPE html><html><body><p>Sign in first.</p></body></html>\n");
    PutCatalogue({PlainEntry("portal")});
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    // Read once the menu is up, so that whatever the start-up writes to the store is not taken for
    // a result of the failed download.
    const std::string storeBefore = Store();
    Press("portal");
    ASSERT_TRUE(Pump([&] { return Menu()->launchFailed(); }, 30));
    // The status was 200, so the refusal has to come from a check of the content and not from the
    // HTTP answer.
    EXPECT_TRUE(log.ContainsPart("Error : not a playable movie"));
    ExpectTheWayBack();
    EXPECT_FALSE(InPlayer());
    EXPECT_FALSE(std::filesystem::exists(MovieFolder() + "/portal.mp4"));
    EXPECT_EQ(Store(), storeBefore) << "nothing is recorded";
}

TEST_F(LaunchTest, AnAcceptDuringTheFailuresFadeIsIgnored) {
    contenttest::TrickServer trick;
    std::atomic<bool> open{false};
    // The 404 is held back too, so the disclaimer can become ready before the failure arrives.
    ServeGatedFile(trick, "/movie/gone.mp4", "", open, 404);
    ServeCatalogue(
        trick,
        [](int) {
            return Reply{
                200, contenttest::CatalogueJson("en", "us", {WithDisclaimer(PlainEntry("gone"))})};
        },
        server.contentDir());
    trick.Start();
    StartApp(trick.base());
    ASSERT_TRUE(WaitForMenu());
    Press("gone");
    ASSERT_TRUE(Pump([&] { return Disclaimer() && Disclaimer()->buttonEnabled(); }, 30));
    // The reference becomes null when the panel is destroyed, where a plain pointer would dangle.
    engine::Ref<UI::VRDisclaimer> ref(Disclaimer());
    open = true;  // now the download fails, with the disclaimer open
    ASSERT_TRUE(Pump([&] { return Menu()->launchFailed(); }, 30));
    // The panel may still be fading or be gone already. Only in the first case is there an object
    // left to receive a late acceptance.
    if (UI::VRDisclaimer* late = ref.get()) {
        EXPECT_FALSE(late->buttonEnabled());
        EXPECT_EQ(late->ListenerCount(UI::EventType::Complete), 0u)
            << "the menu dropped its listener";
        // Sends the event by hand, as if the acceptance had come after the failure. With no
        // listener left it must change nothing.
        late->DispatchEvent(UI::EventType::Complete);
    }
    ExpectTheWayBack();
    // Longer than the 4.0 s of the drive, so a launch that had been revived would have reached the
    // player by now.
    RunTo(world->time() + 10);
    EXPECT_FALSE(InPlayer());
}

TEST_F(LaunchTest, ADownloadThatStallsForFiveSecondsTurnsBack) {
    contenttest::TrickServer trick;
    // Of the 400000 bytes 200000 arrive, and then the connection stays open without data, so no
    // HTTP error ends the download.
    ServeStallingFile(trick, "/movie/stall.mp4", 400000);
    ServeCatalogue(
        trick,
        [](int) {
            return Reply{200, contenttest::CatalogueJson("en", "us", {PlainEntry("stall")})};
        },
        server.contentDir());
    trick.Start();
    StartApp(trick.base());
    ASSERT_TRUE(WaitForMenu());
    Press("stall", 2.5f);
    // Progress above 0 shows that the transfer has begun, which sets this case apart from a server
    // that never answers.
    ASSERT_TRUE(Pump([&] { return Downloader() && Downloader()->progress() > 0; }, 30));
    const double stalled = world->time();
    ASSERT_TRUE(Pump([&] { return Menu()->launchFailed(); }, 60));
    // Both times come from the frame clock. The count starts at the first progress seen, so the
    // failure cannot come earlier than 5 s after it.
    EXPECT_GE(world->time() - stalled, 5.0);
    ExpectTheWayBack();
    // The turn drawn for the launch is still recorded after the way back: 2.5 gave Rotate03.
    EXPECT_EQ(Menu()->rotateAnimate(), StageAnimateType::Rotate03);
}

TEST_F(LaunchTest, ABranchingMovieIsUnpackedAndCheckedBeforeThePlayer) {
    // The entry goes into the second list, that of the custom movies, which makes the launch fetch
    // an archive instead of a single file.
    PutCatalogue({}, {CustomEntry("story")});
    sctest::TempDir tmp;
    // The manifest names the three movies packed beside it, so the check after the unpacking finds
    // each of them.
    ASSERT_TRUE(contenttest::WriteZip(
        tmp / "story.zip",
        {{"manifest.json", contenttest::ManifestJson({"s0.mp4", "s1.mp4", "s2.mp4"})},
         {"s0.mp4", contenttest::MovieBytes(30000, 1)},
         {"s1.mp4", contenttest::MovieBytes(30000, 2)},
         {"s2.mp4", contenttest::MovieBytes(30000, 3)}}));
    server.Put("archive/story.zip", contenttest::ReadFile(tmp / "story.zip"));
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Press("story");
    ASSERT_TRUE(Pump([&] { return Downloader() != nullptr; }, 30));
    bool unpackingShown = false;
    ASSERT_TRUE(Pump(
        [&] {
            // The state may last only a few frames and the panel is gone by the drive, so it is
            // looked at on each step and remembered.
            if (UI::VRDownload* d = Downloader()) unpackingShown = unpackingShown || d->unpacking();
            return Driving();
        },
        60));
    EXPECT_TRUE(unpackingShown) << "the panel says it unpacks";
    ASSERT_TRUE(Pump([&] { return InPlayer(); }, 30));
    EXPECT_TRUE(std::filesystem::exists(MovieFolder() + "/story/manifest.json"));
    EXPECT_TRUE(std::filesystem::exists(MovieFolder() + "/story/s2.mp4"));
    // The archive itself is removed; what stays is a folder with the movie's name that holds the
    // unpacked files.
    EXPECT_FALSE(std::filesystem::exists(MovieFolder() + "/story.zip"));
    EXPECT_NE(Store().find("\"is_custom_movie\": true"), std::string::npos) << Store();
}

// One row names the template to replace, the line the log must show, and whether the movie asks
// for a disclaimer, which decides the panel the launch opens.
struct MissingCase {
    const char* name;
    const char* templateName;
    const char* logged;
    bool disclaimer;
};

class MissingComponentTest : public LaunchTest,
                             public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingComponentTest, APanelTemplateWithoutItsComponentIsDestroyedLoggedAndTurnsBack) {
    const MissingCase& c = GetParam();
    const std::string path = Services::TemplatePath(c.templateName);
    // Registered before StartApp, so the test depends on the start-up keeping a path that is
    // already taken. The object made here has no panel component.
    engine::Templates::Register(path, [](engine::World& w) { return w.CreateObject("NotAPanel"); });
    PutCatalogue({c.disclaimer ? WithDisclaimer(PlainEntry("alpha")) : PlainEntry("alpha")});
    // With the movie stored, the launch opens just the disclaimer. In the other case the movie is
    // neither stored nor marked, so it opens just the downloader.
    if (c.disclaimer) StoreMovie("alpha");
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Press("alpha");
    ASSERT_TRUE(Pump([&] { return Menu()->launchFailed(); }, 30));
    EXPECT_TRUE(log.Contains(c.logged));
    // Two frames give a destruction that is put off to the end of a frame the time to happen.
    Frames(2);
    EXPECT_EQ(world->FindObject(c.templateName), nullptr) << "the template's object is gone";
    ExpectTheWayBack();
    EXPECT_FALSE(InPlayer()) << "a movie that asks for its disclaimer never plays without it";
    engine::Templates::Unregister(path);
}

INSTANTIATE_TEST_SUITE_P(Panels, MissingComponentTest,
                         ::testing::Values(MissingCase{"Disclaimer", "VRDisclaimer",
                                                       "Disclaimer is not VRDisclaimer", true},
                                           MissingCase{"Downloader", "VRDownloader",
                                                       "Downloader is not VRDownloader", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, LeavingTheMenuDuringTheTurnKeepsTheCameraRigAndDropsThePivot) {
    PutCatalogue({PlainEntry("alpha")});
    StoreMovie("alpha");
    StartApp();
    ASSERT_TRUE(WaitForMenu());
    Press("alpha", 0.5f);
    // 0.7 s lies inside the camera's turn of 1.5 s, so the menu is left while the rig still hangs
    // on the pivot.
    RunTo(world->time() + 0.7);
    // A reference rather than a pointer, so that the test can ask after the scene change whether
    // the pivot still exists.
    engine::Ref<engine::GameObject> pivot(Menu()->cameraRotateRig());
    ASSERT_TRUE(pivot);
    ASSERT_EQ(CameraRig()->transform().parent(), &pivot->transform());
    const engine::Vec3 at = CameraRig()->transform().position();
    Scene::SceneManager::ChangeScene("SettingMenu");
    Frames(3);
    EXPECT_FALSE(pivot) << "the pivot went with the menu";
    ASSERT_NE(CameraRig(), nullptr) << "the rig outlives the menu";
    // The rig has to leave the pivot before the pivot is destroyed with the menu; it returns to
    // the camera set, which does not belong to the scene.
    EXPECT_EQ(CameraRig()->transform().parent(), &Rig()->transform());
    // The rig keeps about the same place in the world although its parent has changed. The margin
    // of 0.5 allows for movement of the turn in the frames before the menu goes.
    EXPECT_NEAR(glm::length(CameraRig()->transform().position() - at), 0.0f, 0.5f);
    // What the turn left pending (the stage's turn, its callbacks) reaches nobody.
    RunTo(world->time() + 5);
    // The five seconds are enough for the rest of the turn, and a leftover callback that went on
    // with the launch would have changed the scene.
    EXPECT_EQ(SceneName(), "SettingMenu");
}

}  // namespace
}  // namespace menutest
