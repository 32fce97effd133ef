// The headset front end of the real binary against the Monado runtime (simulated or
// remote-driven headset, null compositor) under a private Xvfb display, with the OpenXR core
// validation layer on: the session starts and its frames are accepted, the mirror follows the
// runtime's head pose, losing the runtime returns to the window with the movie still playing,
// the controller's select presses the button under the gaze, another app taking the focus
// pauses the world and its leaving resumes it. Without a usable runtime the window opens with one
// line saying why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/demo_quarters.h"
#include "support/test_support.h"
#include "tools/equirect_painter.h"
#include "tools/font_files.h"
#include "tools/movie_encoder.h"
#include "tools/text_renderer.h"
#include "xr/monado_runtime.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using sctest::kQuarters;
using sctest::NearestQuarter;
using sctest::Quarter;

// Ten seconds of a demo-style movie, each quarter of longitude in its own colour.
std::string MakeQuarterMovie(const sctest::TempDir& dir) {
    const demo::TextRenderer text(demo::FindFontFiles());
    const demo::MovieSettings settings{512, 256, 24, 240};
    const demo::Image backdrop = demo::PaintEquirectBackdrop(settings.width, settings.height, text);
    const demo::EquirectPainter painter(backdrop, text, {"Quarters", {255, 235, 60}});
    const std::string movie = dir / "quarters.mp4";
    std::string error;
    EXPECT_TRUE(demo::EncodeMovie(
        movie, settings,
        [&](int index, demo::Image& frame) { painter.Paint(frame, index / 24.0, 10.0); }, error))
        << error;
    return movie;
}

// The quarter the picture shows at four points around its middle (clear of the big letter,
// its name, the clock and the horizon line), when at least three agree; "" otherwise.
std::string QuarterShown(const std::string& png, std::string& seen) {
    auto bytes = engine::files::ReadBytes(png);
    if (!bytes.ok()) return "";
    auto pic = engine::Texture2D::LoadImage(bytes.value());
    if (!pic) return "";
    const int w = pic->width(), h = pic->height();
    std::map<std::string, int> votes;
    for (auto [x, y] : {std::pair{w / 4, h * 3 / 10}, std::pair{w * 3 / 4, h * 3 / 10},
                        std::pair{w / 4, h * 8 / 10}, std::pair{w * 3 / 4, h * 8 / 10}}) {
        const Quarter& nearest = NearestQuarter(pic->GetPixel(x, y));
        ++votes[nearest.name];
        seen += std::string(" ") + nearest.name;
    }
    for (const auto& [name, n] : votes)
        if (n >= 3) return name;
    return "";
}

class HeadsetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        xvfb = e2e::FindProgram("xvfb-run");
        if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
        std::string why;
        if (xrtest::MonadoManifest(why).empty()) GTEST_SKIP() << why;
    }

    // The binary under Xvfb against the service, with a script; appArgs are added after.
    std::vector<std::string> Command(const std::string& script,
                                     const std::vector<std::string>& appArgs) {
        EXPECT_TRUE(engine::files::WriteText(dir / "script.txt", script).ok());
        std::vector<std::string> args{"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy"};
        for (const std::string& e : service.ClientEnvironment(dir / "validation.txt"))
            args.push_back(e);
        args.insert(args.end(), environment.begin(), environment.end());
        for (const std::string& a :
             {xvfb, std::string("-a"), std::string("-s"), std::string("-screen 0 1280x720x24"),
              e2e::SpherecastBinary(), std::string("--xr"), std::string("--rig"),
              std::string("hmd"), std::string("--script"), dir / "script.txt",
              std::string("--data"), dir / "data", std::string("--cache"), dir / "cache",
              std::string("--log-file"), dir / "log.txt"})
            args.push_back(a);
        args.insert(args.end(), appArgs.begin(), appArgs.end());
        return args;
    }

    e2e::RunResult RunApp(const std::string& script, const std::vector<std::string>& appArgs = {}) {
        return e2e::Run("/usr/bin/env", Command(script, appArgs), dir.path(), 240);
    }

    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }

    // The validation layer's report: empty when it found nothing.
    std::string ValidationFindings() const {
        std::string found;
        const std::string text = e2e::ReadFile(dir / "validation.txt");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.find("VUID") != std::string::npos || line.find("Error") != std::string::npos)
                found += line + "\n";
            start = end + 1;
        }
        return found;
    }

    // Waits (bounded) until the running app's log holds text `times` times.
    bool WaitForLog(const std::string& text, double seconds, int times = 1) {
        auto count = [&] {
            const std::string log = Log();
            int n = 0;
            for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++n;
            return n;
        };
        for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
            if (count() >= times) return true;
            poll(nullptr, 0, 50);
        }
        return count() >= times;
    }

    std::string xvfb;
    // NAME=value entries added to the app's environment.
    std::vector<std::string> environment;
    sctest::TempDir dir;
    xrtest::MonadoService service;
};

TEST_F(HeadsetTest, TheSessionStartsAndTheRuntimeAcceptsItsFrames) {
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), false, error)) << error;
    auto run = RunApp(
        "wait-log \"headset: session focused\" 60\n"
        "wait 1\n"
        "screenshot " +
        dir / "mirror.png" +
        "\n"
        "quit\n");
    const std::string log = Log();
    ASSERT_EQ(run.status, 0) << run.err << log;
    EXPECT_THAT(log, HasSubstr("headset: Monado"));
    EXPECT_THAT(log, HasSubstr(": xr, rig hmd"));
    for (const char* state : {"ready", "synchronized", "visible", "focused"})
        EXPECT_THAT(log, HasSubstr(std::string("headset: session ") + state));
    EXPECT_THAT(log, Not(HasSubstr("showing the window")));
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(log, frames, std::regex("headset: (\\d+) frames submitted")))
        << log;
    EXPECT_GT(std::stoi(frames[1]), 5);
    EXPECT_EQ(ValidationFindings(), "");

    // The mirror shows the world, not a cleared window.
    auto bytes = engine::files::ReadBytes(dir / "mirror.png");
    ASSERT_TRUE(bytes.ok());
    auto pic = engine::Texture2D::LoadImage(bytes.value());
    ASSERT_TRUE(pic);
    int lit = 0;
    for (int y = 0; y < pic->height(); y += 16)
        for (int x = 0; x < pic->width(); x += 16) {
            const engine::Color c = pic->GetPixel(x, y);
            if (c.r + c.g + c.b > 0.05f) ++lit;
        }
    EXPECT_GT(lit, 100);
}

TEST_F(HeadsetTest, TheMirrorFollowsTheRuntimesHeadPose) {
    const std::string movie = MakeQuarterMovie(dir);
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), true, error)) << error;
    xrtest::RemotePoses poses;
    ASSERT_TRUE(poses.Connect(service.remotePort(), error)) << error << service.Output();

    struct Case {
        float yaw;
        const char* expected;
    };
    for (const Case& c : {Case{0, "front"}, Case{90, "right"}, Case{-90, "left"}}) {
        SCOPED_TRACE(c.expected);
        poses.SetHeadYaw(c.yaw);
        ASSERT_TRUE(poses.Send(error)) << error;
        const std::string shot = dir / (std::string(c.expected) + ".png");
        auto run = RunApp(
            "wait-log \"MoviePlayer: first picture\" 60\nwait 0.5\nscreenshot " + shot + "\nquit\n",
            {"--play", movie});
        ASSERT_EQ(run.status, 0) << run.err << Log();
        ASSERT_THAT(Log(), HasSubstr(": xr, rig hmd"));
        EXPECT_EQ(ValidationFindings(), "");

        std::string seen;
        EXPECT_EQ(QuarterShown(shot, seen), c.expected)
            << "a head turned " << c.yaw << " degrees shows" << seen;
    }
}

// The 360 movie goes to the runtime as an equirect layer of its own where it takes one (Monado
// does), and into the eyes' pictures where that layer is turned off; either way the mirror shows
// the part of the movie the turned head looks at, and the runtime accepts every frame.
TEST_F(HeadsetTest, TheMovieGoesToAnEquirectLayerWhereTheRuntimeTakesOne) {
    const std::string movie = MakeQuarterMovie(dir);
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), true, error)) << error;
    xrtest::RemotePoses poses;
    ASSERT_TRUE(poses.Connect(service.remotePort(), error)) << error << service.Output();

    // The same movie named as a top-bottom one: two layers, each eye its half.
    const std::string stereo = dir / "quarters_360_TB.mp4";
    std::filesystem::copy_file(movie, stereo);
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string file;
        float yaw, pitch;
        const char* expected;
        const char* layer;  // the layer's line, or null where the eyes draw the movie
    };
    const std::vector<Case> cases{
        {"layer, ahead", {}, movie, 0, 0, "front", "(512x256, mono)"},
        {"layer, right and up", {}, movie, 90, -20, "right", "(512x256, mono)"},
        {"layer, behind", {}, movie, 180, 0, "back", "(512x256, mono)"},
        {"stereo layers, left", {}, stereo, -90, 0, "left", "(512x256, top-bottom)"},
        {"layer turned off, left", {"SPHERECAST_XR_EQUIRECT=0"}, movie, -90, 0, "left", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment = c.environment;
        ASSERT_TRUE(engine::files::WriteText(dir / "log.txt", "").ok());
        poses.SetHeadYaw(c.yaw, c.pitch);
        ASSERT_TRUE(poses.Send(error)) << error;
        const std::string shot = dir / (std::string(c.expected) + ".png");
        auto run = RunApp(
            "wait-log \"MoviePlayer: first picture\" 60\nwait 0.5\nscreenshot " + shot + "\nquit\n",
            {"--play", c.file});
        const std::string log = Log();
        ASSERT_EQ(run.status, 0) << run.err << log;
        ASSERT_THAT(log, HasSubstr(": xr, rig hmd"));
        EXPECT_THAT(log, Not(HasSubstr("showing the window")));
        if (c.layer) {
            EXPECT_THAT(log, HasSubstr("headset: the 360 movie goes to an equirect layer"));
            EXPECT_THAT(log, HasSubstr(std::string("headset: the movie goes to the runtime as an "
                                                   "equirect layer ") +
                                       c.layer));
        } else {
            EXPECT_THAT(log, HasSubstr("headset: the 360 movie goes into the eyes' pictures (the "
                                       "equirect layer is turned off)"));
            EXPECT_THAT(log, Not(HasSubstr("as an equirect layer")));
        }
        EXPECT_EQ(ValidationFindings(), "");
        std::string seen;
        EXPECT_EQ(QuarterShown(shot, seen), c.expected)
            << "a head turned " << c.yaw << " degrees shows" << seen;
    }
}

TEST_F(HeadsetTest, LosingTheRuntimeReturnsToTheWindowWithTheMovieStillPlaying) {
    const std::string movie = MakeQuarterMovie(dir);
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), false, error)) << error;
    e2e::ChildProcess app;
    ASSERT_TRUE(app.Start("/usr/bin/env",
                          Command("wait-log \"showing the window\" 60\n"
                                  "wait 0.5\n"
                                  "screenshot " +
                                      dir / "window.png" +
                                      "\n"
                                      "quit\n",
                                  {"--play", movie}),
                          dir.path()));
    ASSERT_TRUE(WaitForLog("MoviePlayer: first picture", 120)) << Log();
    ASSERT_TRUE(WaitForLog("headset: session focused", 60)) << Log();
    service.Kill();
    auto status = app.Wait(120);
    ASSERT_TRUE(status.has_value()) << Log();
    EXPECT_EQ(*status, 0) << app.Stderr() << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("warning: headset: "));
    EXPECT_THAT(log, HasSubstr("; showing the window"));
    EXPECT_THAT(log, HasSubstr("screenshot saved to"));
    // The same movie went on: it was opened once and is not paused by the headset.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n') > 0 &&
                  log.find("MoviePlayer: showing") == log.rfind("MoviePlayer: showing"),
              true)
        << log;
    EXPECT_THAT(log, Not(HasSubstr("headset: paused")));
}

// The runtime says the session is about to be lost (monado-ctl -l, a control the build adds to
// the service): the app goes on in the window at once, the movie playing on from where it was.
TEST_F(HeadsetTest, ALossPendingSessionReturnsToTheWindowWithTheMovieStillPlaying) {
    const std::string movie = MakeQuarterMovie(dir);
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), true, error)) << error;
    xrtest::RemotePoses poses;
    ASSERT_TRUE(poses.Connect(service.remotePort(), error)) << error << service.Output();
    poses.SetHeadYaw(0);
    ASSERT_TRUE(poses.Send(error)) << error;
    e2e::ChildProcess app;
    ASSERT_TRUE(app.Start("/usr/bin/env",
                          Command("wait-log \"showing the window\" 120\n"
                                  "wait 1\n"
                                  "screenshot " +
                                      dir / "window.png" +
                                      "\n"
                                      "quit\n",
                                  {"--play", movie}),
                          dir.path()));
    ASSERT_TRUE(WaitForLog("MoviePlayer: first picture", 120)) << Log();
    ASSERT_TRUE(WaitForLog("headset: session focused", 60)) << Log();
    // The app's client id, from the service's list of clients.
    std::smatch client;
    const std::string clients = service.Control({});
    ASSERT_TRUE(std::regex_search(clients, client, std::regex("id: (\\d+)[^\\n]*spherecast")))
        << clients;
    const std::string told = service.Control({"-l", client[1]});
    auto status = app.Wait(120);
    ASSERT_TRUE(status.has_value()) << told << Log();
    EXPECT_EQ(*status, 0) << app.Stderr() << Log();
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("headset: session loss pending"));
    EXPECT_THAT(log, HasSubstr("warning: headset: the headset's session is being lost (loss "
                               "pending); showing the window"));
    EXPECT_THAT(log, HasSubstr("screenshot saved to"));
    // The same movie went on: opened once, never paused by the headset.
    EXPECT_EQ(log.find("MoviePlayer: showing"), log.rfind("MoviePlayer: showing")) << log;
    EXPECT_THAT(log, Not(HasSubstr("headset: paused")));
    EXPECT_EQ(ValidationFindings(), "");
    // The window shows the movie (its front quarter, the head where the runtime left it ahead).
    std::string seen;
    EXPECT_EQ(QuarterShown(dir / "window.png", seen), "front") << seen;
}

// The runtime stops the session and makes it ready again (monado-ctl -x, a control the build
// adds to the service): the world pauses while the session is stopped, and the session begins
// again and resumes the world, the same movie playing on in the headset.
TEST_F(HeadsetTest, ASessionTheRuntimeStopsAndMakesReadyAgainPausesThenResumes) {
    const std::string movie = MakeQuarterMovie(dir);
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), true, error)) << error;
    xrtest::RemotePoses poses;
    ASSERT_TRUE(poses.Connect(service.remotePort(), error)) << error << service.Output();
    poses.SetHeadYaw(90);
    ASSERT_TRUE(poses.Send(error)) << error;
    e2e::ChildProcess app;
    ASSERT_TRUE(app.Start("/usr/bin/env",
                          Command("wait-log \"headset: resumed\" 120\n"
                                  "wait 1\n"
                                  "screenshot " +
                                      dir / "again.png" +
                                      "\n"
                                      "quit\n",
                                  {"--play", movie}),
                          dir.path()));
    ASSERT_TRUE(WaitForLog("MoviePlayer: first picture", 120)) << Log();
    ASSERT_TRUE(WaitForLog("headset: session focused", 60)) << Log();
    std::smatch client;
    const std::string clients = service.Control({});
    ASSERT_TRUE(std::regex_search(clients, client, std::regex("id: (\\d+)[^\\n]*spherecast")))
        << clients;
    const std::string told = service.Control({"-x", client[1]});
    auto status = app.Wait(120);
    ASSERT_TRUE(status.has_value()) << told << Log();
    EXPECT_EQ(*status, 0) << app.Stderr() << Log();
    const std::string log = Log();
    const size_t stopping = log.find("headset: session stopping");
    const size_t paused = log.find("headset: paused while the session is not focused");
    const size_t readyAgain = log.find("headset: session ready", stopping);
    const size_t resumed = log.find("headset: resumed");
    ASSERT_NE(stopping, std::string::npos) << log;
    ASSERT_NE(paused, std::string::npos) << log;
    ASSERT_NE(readyAgain, std::string::npos) << log;
    ASSERT_NE(resumed, std::string::npos) << log;
    EXPECT_LT(paused, resumed);
    EXPECT_LT(readyAgain, resumed);
    EXPECT_THAT(log.substr(readyAgain), HasSubstr("headset: session focused"));
    EXPECT_THAT(log, Not(HasSubstr("showing the window")));
    EXPECT_EQ(log.find("MoviePlayer: showing"), log.rfind("MoviePlayer: showing")) << log;
    EXPECT_EQ(ValidationFindings(), "");
    // The headset shows the movie again, where the head looks.
    std::string seen;
    EXPECT_EQ(QuarterShown(dir / "again.png", seen), "right") << seen;
}

TEST_F(HeadsetTest, ARuntimeThatNeverAnswersLeavesTheWindowWithOneLineSayingWhy) {
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), false, error)) << error;
    service.Freeze();
    auto run = RunApp("wait 0.5\nquit\n");
    const std::string log = Log();
    ASSERT_EQ(run.status, 0) << run.err << log;
    EXPECT_THAT(log, HasSubstr("warning: headset: the OpenXR runtime did not answer within 5 s; "
                               "showing the window"));
    EXPECT_THAT(log, HasSubstr(": window, rig hmd"));
}

TEST_F(HeadsetTest, TheControllersSelectPressesTheGazedAtButton) {
    const std::string movie = MakeQuarterMovie(dir);
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), true, error)) << error;
    xrtest::RemotePoses poses;
    ASSERT_TRUE(poses.Connect(service.remotePort(), error)) << error << service.Output();
    poses.SetHeadYaw(0);
    poses.SetRightTrigger(false);
    ASSERT_TRUE(poses.Send(error)) << error;
    e2e::ChildProcess app;
    // The screenshot marks a second and a half of the movie: the rig takes no press before its
    // first second.
    ASSERT_TRUE(app.Start("/usr/bin/env",
                          Command("wait-log \"MoviePlayer: first picture\" 60\n"
                                  "wait 1.5\n"
                                  "screenshot " +
                                      dir / "started.png" +
                                      "\n"
                                      "wait-log \"MoviePlayer: playing again\" 120\n"
                                      "quit\n",
                                  {"--play", movie}),
                          dir.path()));
    ASSERT_TRUE(WaitForLog("screenshot saved to", 120)) << Log();
    ASSERT_THAT(Log(), HasSubstr("headset: session focused"));

    auto click = [&](int nth) {
        poses.SetRightTrigger(true);
        ASSERT_TRUE(poses.Send(error)) << error;
        ASSERT_TRUE(WaitForLog("headset: select pressed", 60, nth)) << Log();
        poses.SetRightTrigger(false);
        ASSERT_TRUE(poses.Send(error)) << error;
        ASSERT_TRUE(WaitForLog("headset: select released", 60, nth)) << Log();
    };
    // Nothing under the gaze: the tap opens the pause menu.
    click(1);
    ASSERT_TRUE(WaitForLog("MoviePlayer: pause menu shown", 60)) << Log();
    // Its play board sits 0.45 m left, 0.3 m down and 3 m ahead: 8.5 degrees left, 5.6 down.
    poses.SetHeadYaw(-8.5f, 5.6f);
    ASSERT_TRUE(poses.Send(error)) << error;
    ASSERT_TRUE(WaitForLog("BtnPlay", 60)) << Log();
    click(2);
    auto status = app.Wait(120);
    ASSERT_TRUE(status.has_value()) << Log();
    EXPECT_EQ(*status, 0) << app.Stderr() << Log();
    EXPECT_THAT(Log(), HasSubstr("MoviePlayer: playing again"));
    EXPECT_EQ(ValidationFindings(), "");
}

TEST_F(HeadsetTest, RecentringMakesTheCurrentHeadingAhead) {
    const std::string movie = MakeQuarterMovie(dir);
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), true, error)) << error;
    xrtest::RemotePoses poses;
    ASSERT_TRUE(poses.Connect(service.remotePort(), error)) << error << service.Output();
    poses.SetHeadYaw(90);
    poses.SetRightB(false);
    ASSERT_TRUE(poses.Send(error)) << error;
    e2e::ChildProcess app;
    ASSERT_TRUE(app.Start("/usr/bin/env",
                          Command("wait-log \"MoviePlayer: first picture\" 60\n"
                                  "wait 0.5\n"
                                  "screenshot " +
                                      dir / "turned.png" +
                                      "\n"
                                      "wait-log \"headset: recentred\" 120\n"
                                      "wait 0.5\n"
                                      "screenshot " +
                                      dir / "recentred.png" +
                                      "\n"
                                      "quit\n",
                                  {"--play", movie}),
                          dir.path()));
    ASSERT_TRUE(WaitForLog("screenshot saved to", 120)) << Log();
    poses.SetRightB(true);
    ASSERT_TRUE(poses.Send(error)) << error;
    ASSERT_TRUE(WaitForLog("headset: recentred", 60)) << Log();
    poses.SetRightB(false);
    ASSERT_TRUE(poses.Send(error)) << error;
    auto status = app.Wait(120);
    ASSERT_TRUE(status.has_value()) << Log();
    EXPECT_EQ(*status, 0) << app.Stderr() << Log();
    std::string seen;
    EXPECT_EQ(QuarterShown(dir / "turned.png", seen), "right") << seen;
    seen.clear();
    EXPECT_EQ(QuarterShown(dir / "recentred.png", seen), "front") << seen;
    EXPECT_EQ(ValidationFindings(), "");
}

TEST_F(HeadsetTest, AnotherAppTakingTheFocusPausesTheWorldAndItsLeavingResumesIt) {
    std::string error;
    ASSERT_TRUE(service.Start(dir.path(), false, error)) << error;
    e2e::ChildProcess first;
    ASSERT_TRUE(first.Start("/usr/bin/env",
                            Command("wait-log \"headset: resumed\" 120\nquit\n", {}), dir.path()));
    ASSERT_TRUE(WaitForLog("headset: session focused", 120)) << Log();
    ASSERT_THAT(Log(), Not(HasSubstr("headset: paused")));

    // A second client of the same runtime takes the focus while it runs.
    sctest::TempDir other;
    const std::vector<std::string> otherRun{"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> args = otherRun;
    for (const std::string& e : service.ClientEnvironment(other / "validation.txt"))
        args.push_back(e);
    ASSERT_TRUE(engine::files::WriteText(other / "script.txt",
                                         "wait-log \"headset: session focused\" 60\nwait 1\nquit\n")
                    .ok());
    for (const std::string& a :
         {xvfb, std::string("-a"), std::string("-s"), std::string("-screen 0 1280x720x24"),
          e2e::SpherecastBinary(), std::string("--xr"), std::string("--script"),
          other / "script.txt", std::string("--data"), other / "data", std::string("--cache"),
          other / "cache", std::string("--log-file"), other / "log.txt"})
        args.push_back(a);
    auto second = e2e::Run("/usr/bin/env", args, other.path(), 240);
    ASSERT_EQ(second.status, 0) << second.err << e2e::ReadFile(other / "log.txt");

    auto status = first.Wait(120);
    ASSERT_TRUE(status.has_value()) << Log();
    EXPECT_EQ(*status, 0) << first.Stderr() << Log();
    const std::string log = Log();
    const size_t paused = log.find("headset: paused while the session is not focused");
    const size_t resumed = log.find("headset: resumed");
    ASSERT_NE(paused, std::string::npos) << log;
    ASSERT_NE(resumed, std::string::npos) << log;
    EXPECT_LT(paused, resumed);
    EXPECT_EQ(ValidationFindings(), "");
}

}  // namespace

// Without a usable runtime: no runtime service behind a valid manifest, a manifest that is
// missing, one naming a library that does not exist, and one naming a file that is no library.
TEST(HeadsetFallback, ABrokenRuntimeLeavesTheWindowWithOneLineSayingWhy) {
    const std::string xvfb = e2e::FindProgram("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    sctest::TempDir dir;
    ASSERT_TRUE(engine::files::WriteText(dir / "broken.so", "not a library\n").ok());
    ASSERT_TRUE(engine::files::WriteText(
                    dir / "nothing.json",
                    "{\"file_format_version\": \"1.0.0\", \"runtime\": {\"library_path\": \"" +
                        dir / "missing/libruntime.so" + "\"}}\n")
                    .ok());
    ASSERT_TRUE(engine::files::WriteText(
                    dir / "broken.json",
                    "{\"file_format_version\": \"1.0.0\", \"runtime\": {\"library_path\": \"" +
                        dir / "broken.so" + "\"}}\n")
                    .ok());
    std::string why;
    const std::string monado = xrtest::MonadoManifest(why);
    struct Case {
        const char* name;
        std::string manifest;
        const char* because;
    };
    std::vector<Case> cases{
        {"missing manifest", dir / "absent.json",
         "no OpenXR runtime answers: XR_ERROR_RUNTIME_UNAVAILABLE"},
        {"library missing", dir / "nothing.json",
         "no OpenXR runtime answers: XR_ERROR_RUNTIME_UNAVAILABLE"},
        {"not a library", dir / "broken.json",
         "no OpenXR runtime answers: XR_ERROR_RUNTIME_UNAVAILABLE"},
    };
    if (!monado.empty()) cases.push_back({"no service", monado, "headset: "});
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt", "wait 0.5\nquit\n").ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::files::WriteText(dir / "log.txt", "");
        std::filesystem::create_directories(dir / "runtime");
        auto run = e2e::Run(
            "/usr/bin/env",
            {"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", "XR_RUNTIME_JSON=" + c.manifest,
             "XDG_RUNTIME_DIR=" + dir / "runtime", xvfb, "-a", "-s", "-screen 0 1280x720x24",
             e2e::SpherecastBinary(), "--xr", "--script", dir / "script.txt", "--data",
             dir / "data", "--cache", dir / "cache", "--log-file", dir / "log.txt"},
            dir.path(), 120);
        const std::string log = e2e::ReadFile(dir / "log.txt");
        ASSERT_EQ(run.status, 0) << run.err << log;
        EXPECT_THAT(log, HasSubstr(c.because));
        EXPECT_THAT(log, HasSubstr("; showing the window"));
        EXPECT_THAT(log, HasSubstr(": window, rig"));
        const std::regex line("warning: headset: .*showing the window");
        EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), line),
                                std::sregex_iterator()),
                  1)
            << log;
    }
}
