// Every platform service is a contract with a desktop and a null implementation, held by the
// world: a new world starts with the desktop one, a test installs the null one, and nothing of
// either outlives its world.
#include <thread>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/vr/vr_display.h"
#include "platform/accelerometer/accelerometer_desktop.h"
#include "platform/accelerometer/accelerometer_null.h"
#include "platform/head_tracker/head_tracker_desktop.h"
#include "platform/head_tracker/head_tracker_null.h"
#include "platform/native_dialog/native_dialog_desktop.h"
#include "platform/native_dialog/native_dialog_null.h"
#include "platform/platform_service.h"
#include "platform/screen/screen_desktop.h"
#include "platform/screen/screen_null.h"
#include "platform/service_check/google_service_desktop.h"
#include "platform/service_check/google_service_null.h"
#include "platform/store_page/store_page_desktop.h"
#include "platform/store_page/store_page_null.h"
#include "platform/touch_pad/touch_pad_desktop.h"
#include "platform/touch_pad/touch_pad_null.h"
#include "platform/unzip/zipper_desktop.h"
#include "platform/unzip/zipper_null.h"
#include "platform/vr/vr_layer_desktop.h"
#include "platform/vr/vr_layer_null.h"
#include "support/test_support.h"

namespace {

using namespace platform;

// Use hands the implementation to the current world and returns a reference of its concrete type,
// through which a test reads what the null one recorded. UsedAs gives a null pointer unless the
// world's implementation is of the type asked for.
class ServiceContractTest : public sctest::WorldTest {
  protected:
    // GoogleTest builds a new fixture for each test, so headless mode is set before the body first
    // touches a facade.
    ServiceContractTest() { engine::Application::setHeadless(true); }
};

TEST_F(ServiceContractTest, ANewWorldUsesTheDesktopImplementations) {
    // One use of each facade makes the world's implementation.
    Accelerometer::acceleration();
    TouchPad::idle();
    VrLayer::stereo();
    NativeDialog::Show("hello", nullptr);
    GoogleService::CheckVersion(false, {});
    ASSERT_TRUE(StorePage::OpenUrl("https://example.org/app").ok());
    Screen::KeepAwake();
    Zipper::Current();
    NativeHeadTracker::started();
    // The inner parentheses are needed: without them the preprocessor would split the macro's
    // argument at the comma between the template arguments.
    EXPECT_NE((UsedAs<IHeadTracker, DesktopHeadTracker>()), nullptr);
    EXPECT_NE((UsedAs<IAccelerometer, DesktopAccelerometer>()), nullptr);
    EXPECT_NE((UsedAs<ITouchPad, DesktopTouchPad>()), nullptr);
    EXPECT_NE((UsedAs<IVrLayer, DesktopVrLayer>()), nullptr);
    EXPECT_NE((UsedAs<INativeDialog, DesktopNativeDialog>()), nullptr);
    EXPECT_NE((UsedAs<IServiceCheck, DesktopServiceCheck>()), nullptr);
    EXPECT_NE((UsedAs<IStorePage, DesktopStorePage>()), nullptr);
    EXPECT_NE((UsedAs<IScreen, DesktopScreen>()), nullptr);
    EXPECT_NE((UsedAs<IZipper, DesktopZipper>()), nullptr);
}

// State is set in the outer world, checked for absence in a nested one, checked again after that
// one ends, and finally checked for absence in a replacement world.
TEST_F(ServiceContractTest, AnInstalledImplementationAndItsStateEndWithTheWorld) {
    Use<INativeDialog>(std::make_unique<NullNativeDialog>());
    NativeDialog::SetPositiveButton("Accept");
    Accelerometer::Shake();
    HeadPose::SetYawPitch(30, 10);
    ASSERT_TRUE(Accelerometer::shaking());

    {
        // A nested world is a run of its own: the desktop dialog, no shake, a level head.
        engine::World inner;
        // "OK" is the label of a world where none was set, so the outer "Accept" does not show
        // through.
        EXPECT_EQ(NativeDialog::positiveButton(), "OK");
        EXPECT_FALSE(Accelerometer::shaking());
        EXPECT_FLOAT_EQ(HeadPose::yaw(), 0);
        // Showing a dialog is a use of the service, so the inner world has an implementation for
        // UsedAs to look at.
        NativeDialog::Show("inner", nullptr);
        EXPECT_NE((UsedAs<INativeDialog, DesktopNativeDialog>()), nullptr);
    }
    // Back in the outer world everything is as it was left.
    EXPECT_EQ(NativeDialog::positiveButton(), "Accept");
    EXPECT_TRUE(Accelerometer::shaking());
    EXPECT_FLOAT_EQ(HeadPose::yaw(), 30);
    EXPECT_NE((UsedAs<INativeDialog, NullNativeDialog>()), nullptr);

    // Assignment alone would build the new world before destroying the old one, because the
    // right-hand side is evaluated first.
    world.reset();  // the old world goes first, so the new one is not nested in it
    world = std::make_unique<engine::World>();
    EXPECT_EQ((UsedAs<INativeDialog, NullNativeDialog>()), nullptr);
    EXPECT_EQ(NativeDialog::positiveButton(), "OK");
    EXPECT_FALSE(Accelerometer::shaking());
}

TEST_F(ServiceContractTest, NullDialogShowsAndLogsNothingButAnswersOnALaterFrame) {
    // The unique_ptr is given away here, so this reference is the test's only way to the requests
    // the null dialog keeps.
    auto& dialog = Use<INativeDialog>(std::make_unique<NullNativeDialog>());
    NativeDialog::SetPositiveButton("Update");
    // The responder supplies the answer that the null dialog later hands to the callback given to
    // Show.
    NativeDialog::SetHeadlessResponder(
        [](const DialogRequest&) { return DialogAnswer::Dismissed; });
    std::vector<DialogAnswer> answers;
    NativeDialog::Show("Please update the app.", [&](DialogAnswer a) { answers.push_back(a); });
    EXPECT_TRUE(answers.empty()) << "never inside Show";
    // The callback holds answers by reference and runs during this frame, while the vector is
    // still alive.
    Frames(1);
    EXPECT_EQ(answers, std::vector<DialogAnswer>{DialogAnswer::Dismissed});
    ASSERT_EQ(dialog.requests().size(), 1u);
    EXPECT_EQ(dialog.requests()[0].message, "Please update the app.");
    // The label was set before Show, and the recorded request carries it along with the message.
    EXPECT_EQ(dialog.requests()[0].positiveButton, "Update");
    EXPECT_EQ(NativeDialog::shownCount(), 1);
    EXPECT_FALSE(log.ContainsPart("native dialog"));
}

TEST_F(ServiceContractTest, NullStorePageKeepsTheAddressAndStillRefusesOtherSchemes) {
    auto& page = Use<IStorePage>(std::make_unique<NullStorePage>());
    EXPECT_TRUE(StorePage::OpenUrl("https://example.org/app").ok());
    EXPECT_FALSE(StorePage::OpenUrl("file:///etc/passwd").ok());
    // The list holds just the first address, so the refused file address was neither opened nor
    // recorded.
    EXPECT_EQ(page.opened(), std::vector<std::string>{"https://example.org/app"});
    EXPECT_FALSE(log.ContainsPart("open url https"));
}

TEST_F(ServiceContractTest, NullServiceCheckAnswersItsFixedAnswerThroughTheListener) {
    struct Case {
        bool available;
        const char* expected;
    };
    // Each pass installs a fresh check in the same world, so its count of checks starts again and
    // is 1 at the end of both passes.
    for (Case c : {Case{false, "cancel"}, Case{true, "success"}}) {
        SCOPED_TRACE(c.expected);
        auto& check = Use<IServiceCheck>(std::make_unique<NullServiceCheck>(c.available));
        // The probe says true in both passes, yet the first still expects false and "cancel",
        // which shows that the answer comes from the constructor argument alone.
        GoogleService::SetPushConfiguredProbe([] { return true; });  // the desktop's; not asked
        std::string heard;
        // The answer is returned at once, but the listener hears it only on the next frame. Its
        // lambdas refer to the loop's local string, so that frame has to run before the pass ends.
        EXPECT_EQ(GoogleService::CheckVersion(
                      true, {[&] { heard = "success"; }, [&] { heard = "cancel"; }}),
                  c.available);
        EXPECT_TRUE(heard.empty());
        Frames(1);
        EXPECT_EQ(heard, c.expected);
        EXPECT_EQ(check.checks(), 1);
    }
}

TEST_F(ServiceContractTest, NullSensorsIgnoreTheirInputAndTheNullLayerDrivesNoDisplay) {
    Use<IAccelerometer>(std::make_unique<NullAccelerometer>());
    Use<ITouchPad>(std::make_unique<NullTouchPad>());
    Use<IVrLayer>(std::make_unique<NullVrLayer>());

    Accelerometer::Shake();
    TouchPad::Tap(10, 20);
    // A tap on the desktop pad is over after two frames, so eight leave ample time for an input
    // that was wrongly kept to show up.
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        EXPECT_EQ(Accelerometer::acceleration(), Accelerometer::kRest);
        EXPECT_FALSE(TouchPad::GetButtonDown());
        EXPECT_FALSE(TouchPad::GetButton());
    }
    EXPECT_TRUE(TouchPad::idle());

    bool called = false;
    // The listener is set before the setters run, so a call caused by either of them would be
    // caught.
    VrLayer::SetOutputListener([&](bool, float) { called = true; });
    VrLayer::SetStereo(true);
    VrLayer::SetEyeTextureScale(2);
    // A yaw of 45 would turn the eye if the layer followed the head, so the unturned rotation
    // expected below shows that it does not.
    HeadPose::SetYawPitch(45, 0);
    EXPECT_TRUE(VrLayer::stereo()) << "it keeps what it was told";
    EXPECT_FLOAT_EQ(VrLayer::eyeTextureScale(), 2);
    EXPECT_FALSE(engine::VrDisplay::stereo()) << "but drives nothing";
    EXPECT_FALSE(called);
    EXPECT_EQ(VrLayer::CenterEyeRotation(), engine::Quat(1, 0, 0, 0));
}

TEST_F(ServiceContractTest, NullScreenOnlySetsTheSleepTimeOut) {
    auto& screen = Use<IScreen>(std::make_unique<NullScreen>());
    // Starting from 30 makes sure that the never-sleep value found afterwards was set by
    // KeepAwake.
    engine::Application::setSleepTimeout(30);
    Screen::KeepAwake();
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep);
    EXPECT_EQ(screen.requests(), 1);
}

TEST_F(ServiceContractTest, TheWorldsUnzipGoesAlongToAWorkerThread) {
    sctest::TempDir tmp;
    Use<IZipper>(std::make_unique<NullZipper>());
    // The implementation is fetched on the test's thread and the worker uses only this pointer,
    // without going through the facade. Shared ownership keeps the object alive for the worker.
    std::shared_ptr<const IZipper> zipper = Zipper::Current();
    engine::Status status;
    std::thread worker(
        [&] { status = zipper->Unzip(tmp / "movie.zip", tmp / "movie", ZipLimits{}); });
    // The worker writes status without a lock, so it may be read only after the join.
    worker.join();
    ASSERT_FALSE(status.ok());
    // The null zipper fails with an error that names the archive, and it creates no target folder.
    EXPECT_NE(status.error().find("movie.zip"), std::string::npos);
    EXPECT_FALSE(engine::files::PathExists(tmp / "movie"));
}

TEST_F(ServiceContractTest, NullHeadTrackerHasNoPoseAndNoListenerClass) {
    Use<IHeadTracker>(std::make_unique<NullHeadTracker>());
    NativeHeadTracker::Start(1920, 1080, 421, 420);
    // Starting is still recorded with its arguments under the null tracker; it is the request for
    // a pose that fails.
    EXPECT_TRUE(NativeHeadTracker::started());
    EXPECT_EQ(NativeHeadTracker::startArgs().width, 1920);
    float pose[16];
    EXPECT_FALSE(NativeHeadTracker::GetHeadPose(pose).ok());
    // The lookup fails with the text of Java's own exception, followed by the class name that was
    // asked for.
    auto found = JavaBridge::FindClass(JavaBridge::kActivityListener);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error(),
              std::string("java.lang.ClassNotFoundException: ") + JavaBridge::kActivityListener);
}

}  // namespace
