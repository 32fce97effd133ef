// The viewer as a desktop player, through the real binary on an Xvfb display of its own with real
// X input (xdotool) and SDL's disk sound driver: the sound of a file given on the command line,
// the movie keys, mute, seeking to the picture asked for, playlists, and the pause when the
// window goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/menu_run.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr size_t kRate = 48000;

class DesktopPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = desktop.Start(); !why.empty()) GTEST_SKIP() << why;
    }
    // Green pictures; a 440 Hz tone when sound.
    std::string Movie(const std::string& name, int frames, bool sound = true) {
        const std::string path = dir / name;
        std::string error;
        demo::MovieSettings settings{
            256, 128, 24, frames, false, demo::StereoMode::Mono, sound ? 440 : 0};
        EXPECT_TRUE(demo::EncodeMovie(
            path, settings,
            [](int, demo::Image& f) {
                f.FillRect(0, 0, f.width(), f.height(), {30, 200, 30});
            },
            error))
            << error;
        return path;
    }
    std::string Script(const std::string& text) {
        const std::string path = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(path, text).ok());
        return path;
    }
    // Fails the test when the run did not end well; true when the window opened.
    bool Finished() {
        auto status = desktop.Finish(120);
        EXPECT_EQ(status, std::optional<int>(0)) << desktop.app().Stderr() << desktop.log();
        return desktop.log().find("running headless") == std::string::npos;
    }

    sctest::TempDir dir;
    e2e::DesktopSession desktop{dir.path()};
};

TEST_F(DesktopPlayer, AFileGivenOnTheCommandLineOrDroppedPlaysItsSound) {
    struct Case {
        const char* name;
        bool plainArgument;
        bool dropped;
    };
    const Case cases[] = {
        {"--play", false, false}, {"plain argument", true, false}, {"dropped", false, true}};
    const std::string tone = Movie("tone.mp4", 96);
    const std::string quiet = Movie("quiet.mp4", 240, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(desktop.sound());
        std::string script = "wait-log \"MoviePlayer: showing\" 30\n";
        if (c.dropped)
            script += "drop-file " + tone + "\nwait-log \"MoviePlayer: showing " + tone + "\" 30\n";
        script += "wait 1.5\nquit\n";
        std::vector<std::string> args{"--script", Script(script)};
        const std::string first = c.dropped ? quiet : tone;
        if (c.plainArgument) {
            args.push_back(first);
        } else {
            args.insert(args.end(), {"--play", first});
        }
        ASSERT_TRUE(desktop.Launch(args));
        if (!Finished()) GTEST_SKIP() << "no window here";
        EXPECT_GT(e2e::PeakOfSound(desktop.sound(), 0, SIZE_MAX), 0.05f) << desktop.log();
    }
}

// The window runs at 60 frames a second; a frame whose picture would repeat the one on screen is
// neither drawn nor swapped. Playing, once the keys' hint and the transport bar have faded (by
// 6.4 s), a 24 fps movie draws at most its pictures; paused, nothing is drawn once the view is at
// rest. The counts are taken where nothing but the movie moves, so a loaded machine's uneven
// frames cannot add draws of a fade.
TEST_F(DesktopPlayer, FramesWithNothingNewAreNotDrawn) {
    const std::string movie = Movie("long.mp4", 480, false);
    ASSERT_TRUE(desktop.Launch({"--play", movie, "--script",
                                Script("wait-log \"MoviePlayer: first picture\" 60\n"
                                       "wait 7\npresented start\nwait 2\npresented playing\n"
                                       "pause\nwait 4\npresented pausing\nwait 2\n"
                                       "presented paused\nquit\n")}));
    if (!Finished()) GTEST_SKIP() << "no window here";
    const std::regex line(R"(presented (\w+): frames (\d+) drawn (\d+))");
    std::map<std::string, std::pair<int, int>> counts;
    const std::string log = desktop.log();
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        counts[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
    ASSERT_EQ(counts.count("playing"), 1u) << log;
    ASSERT_EQ(counts.count("paused"), 1u) << log;
    const auto [playingFrames, playingDrawn] = counts["playing"];
    EXPECT_GT(playingDrawn, 0) << log;
    EXPECT_LE(playingDrawn, playingFrames);
    // 2 s of a 24 fps movie: 48 pictures, a few more for the wait's end falling late.
    EXPECT_LE(playingDrawn, 48 + 6) << log;
    const auto [pausedFrames, pausedDrawn] = counts["paused"];
    EXPECT_GT(pausedFrames, 0) << "the paused run still steps its frames";
    EXPECT_EQ(pausedDrawn, 0) << log;
    EXPECT_THAT(log, HasSubstr("frames run,"));
}

TEST_F(DesktopPlayer, EachMovieKeyDoesWhatItSaysAndOthersDoNothing) {
    const std::string movie = Movie("twenty.mp4", 480);
    // The run idles until the test's last Esc closes it.
    ASSERT_TRUE(desktop.Launch({movie, "--script", Script("wait-log \"the test is over\" 120\n")}));
    ASSERT_TRUE(desktop.WaitLog("MoviePlayer: first picture", 60)) << desktop.log();
    struct Step {
        const char* key;
        const char* effect;
    };
    const Step steps[] = {
        {"m", "viewer: muted"},
        {"m", "viewer: sound on"},
        {"Down", "viewer: volume 90%"},
        {"Up", "viewer: volume 100%"},
        {"x", nullptr},  // no movie key: nothing
        {"Right", "media: seek to"},
        {"l", "media: seek to"},
        {"space", "MoviePlayer: paused"},
        {"shift+Right", "media: seek to 19"},  // past the end: a second before it
        {"Home", "media: seek to 0 ms"},       // shown while paused
        {"j", "media: seek to 0 ms"},          // before the start: the start
        {"k", "MoviePlayer: playing"},
        {"n", "viewer: no file after this one"},
        {"r", "viewer: view recentred"},
        {"F11", "window: full screen"},
        {"Escape", "window: windowed"},  // full screen is left first
        {"double click", "window: full screen"},
        {"f", "window: windowed"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        if (std::string(s.key) == "double click") {
            // Away from the bar, so the clicks are clicks.
            ASSERT_TRUE(desktop.Xdo(
                {"mousemove", "640", "100", "click", "--repeat", "2", "--delay", "80", "1"}));
        } else {
            ASSERT_TRUE(desktop.Xdo({"key", s.key}));
        }
        if (s.effect) {
            EXPECT_TRUE(desktop.WaitLog(s.effect)) << desktop.log();
        }
    }
    // A key held down: 40 repeats in under a second seek on, and the log does not take a line
    // for each.
    ASSERT_TRUE(desktop.Xdo({"key", "--repeat", "40", "--delay", "15", "Left"}));
    ASSERT_TRUE(desktop.Xdo({"key", "Escape"}));  // then Esc quits
    Finished();
    const std::string log = desktop.log();
    EXPECT_THAT(log, Not(HasSubstr("error")));
    size_t asked = 0;
    for (size_t at = log.find("viewer: seek to"); at != std::string::npos;
         at = log.find("viewer: seek to", at + 1)) {
        ++asked;
    }
    EXPECT_LT(asked, 20u) << "the seek keys pressed: 45";
    // Every seek shows the picture asked for, or the next one (1/24 s apart).
    const std::regex landed(R"(media: seek to (\d+) ms shows the picture at (\d+) ms)");
    int seeks = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), landed);
         it != std::sregex_iterator(); ++it) {
        const long asked = std::stol((*it)[1]), shown = std::stol((*it)[2]);
        EXPECT_GE(shown, asked - 1) << it->str();
        EXPECT_LT(shown, asked + 42) << it->str();
        ++seeks;
    }
    EXPECT_GE(seeks, 4);
}

TEST_F(DesktopPlayer, MuteSilencesTheSoundThatPlayedBefore) {
    const std::string movie = Movie("ten.mp4", 240);
    ASSERT_TRUE(desktop.Launch(
        {movie, "--script", Script("wait-log \"viewer: muted\" 120\nwait 2\nquit\n")}));
    ASSERT_TRUE(desktop.WaitLog("MoviePlayer: first picture", 60)) << desktop.log();
    // Some of the tone is out before the key.
    ASSERT_TRUE(desktop.WaitSound(0.05f, 60)) << desktop.log();
    ASSERT_TRUE(desktop.Xdo({"key", "m"}));
    ASSERT_TRUE(desktop.WaitLog("viewer: muted"));
    const size_t mutedAt = e2e::SoundFrames(desktop.sound());
    if (!Finished()) GTEST_SKIP() << "no window here";
    EXPECT_GT(e2e::PeakOfSound(desktop.sound(), 0, mutedAt), 0.02f);
    // A fifth of a second for what the device had taken already.
    const size_t from = mutedAt + kRate / 5;
    ASSERT_GT(e2e::SoundFrames(desktop.sound()), from + kRate / 2)
        << "too little sound after the key";
    EXPECT_EQ(e2e::PeakOfSound(desktop.sound(), from, SIZE_MAX), 0.0f);
}

TEST_F(DesktopPlayer, ThreeFilesPlayInOrderAndNAndPSkipOverOneGoneWhileQueued) {
    const std::string a = Movie("a.mp4", 480), gone = Movie("gone.mp4", 24),
                      b = Movie("b.mp4", 480), c = Movie("c.mp4", 24);
    ASSERT_TRUE(desktop.Launch(
        {a, gone, b, c, "--script", Script("wait-log \"the movie is over\" 120\n")}));
    struct Step {
        const char* key;
        std::string effect;
    };
    const Step steps[] = {
        {nullptr, "playing " + a + " (1 of 4)"},
        {"n", "playing " + b + " (3 of 4)"},  // past the file that went
        {"p", "playing " + a + " (1 of 4)"},
        {"n", "playing " + b + " (3 of 4)"},
        {"n", "playing " + c + " (4 of 4)"},
        {nullptr, "the movie is over; quitting"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.effect);
        if (std::filesystem::exists(gone) && desktop.log().find("(1 of 4)") != std::string::npos) {
            std::filesystem::remove(gone);
        }
        if (s.key) {
            ASSERT_TRUE(desktop.Xdo({"key", s.key}));
        }
        ASSERT_TRUE(desktop.WaitLog(s.effect, 60)) << desktop.log();
        if (s.effect.starts_with("playing")) {
            ASSERT_TRUE(desktop.WaitLog("MoviePlayer: first picture", 60)) << desktop.log();
        }
    }
    Finished();
    EXPECT_THAT(desktop.log(), HasSubstr("cannot play " + gone + ": no such file or folder"));
}

TEST_F(DesktopPlayer, HidingTheWindowPausesTheMovieAndItsSoundAndShowingItResumes) {
    const std::string movie = Movie("long.mp4", 480);
    ASSERT_TRUE(desktop.Launch(
        {movie, "--script", Script("wait-log \"window: back; resumed\" 120\nwait 1\nquit\n")}));
    ASSERT_TRUE(desktop.WaitLog("MoviePlayer: first picture", 60)) << desktop.log();
    ASSERT_TRUE(desktop.Xdo({"windowunmap", "--sync"}));
    ASSERT_TRUE(desktop.WaitLog("window: left; paused")) << desktop.log();
    const size_t hiddenAt = e2e::SoundFrames(desktop.sound());
    ASSERT_TRUE(desktop.Xdo({"search", "--name", "spherecast", "windowmap", "--sync"}, false));
    ASSERT_TRUE(desktop.WaitLog("window: back; resumed")) << desktop.log();
    const size_t shownAt = e2e::SoundFrames(desktop.sound());
    if (!Finished()) GTEST_SKIP() << "no window here";
    if (shownAt > hiddenAt + kRate / 5) {
        EXPECT_EQ(e2e::PeakOfSound(desktop.sound(), hiddenAt + kRate / 5, shownAt), 0.0f);
    }
    EXPECT_GT(e2e::PeakOfSound(desktop.sound(), shownAt, SIZE_MAX), 0.02f);
}

// Eight faces of 45 degrees of longitude each, face 0 straight ahead (the middle of the picture),
// face 1 to its right, and so on round.
const std::array<demo::Rgb, 8> kFaces{{{220, 40, 40},
                                       {230, 150, 30},
                                       {220, 220, 40},
                                       {40, 200, 40},
                                       {40, 210, 210},
                                       {40, 60, 220},
                                       {140, 40, 210},
                                       {220, 40, 170}}};

int FaceOf(const engine::Color& c) {
    int best = 0;
    float bestDistance = 1e9f;
    for (int i = 0; i < 8; ++i) {
        const float dr = c.r * 255 - static_cast<float>(kFaces[i].r),
                    dg = c.g * 255 - static_cast<float>(kFaces[i].g),
                    db = c.b * 255 - static_cast<float>(kFaces[i].b);
        const float d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

TEST_F(DesktopPlayer, LeftDragLooksTheSameAngleAcrossAndDownAndTheWheelZooms) {
    const std::string movie = dir / "faces.mp4";
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(
        movie, {1024, 512, 24, 480, true, demo::StereoMode::Mono, 0},
        [](int, demo::Image& f) {
            // Longitude -180..180 across the picture, face 0 centred on 0.
            for (int k = 0; k < 8; ++k) {
                const int x0 = f.width() / 2 + (k * 45 - 22) * f.width() / 360;
                const int w = 45 * f.width() / 360 + 1;
                const int at = (x0 % f.width() + f.width()) % f.width();
                const int first = std::min(w, f.width() - at);
                f.FillRect(at, 0, first, f.height(), kFaces[k]);
                if (first < w) f.FillRect(0, 0, w - first, f.height(), kFaces[k]);
            }
        },
        error))
        << error;
    ASSERT_TRUE(desktop.Launch(
        {movie, "--script",
         Script(
             "wait-log \"MoviePlayer: showing\" 60\nwait 0.5\nscreenshot " + (dir / "start.png") +
             "\nwait-log \"now yaw 45 pitch 0\" 120\nwait 0.2\nscreenshot " + (dir / "turned.png") +
             "\nwait-log \"field of view 30 degrees\" 120\nwait 0.2\nscreenshot " +
             (dir / "zoomed.png") + "\nwait-log \"pitch 89\" 120\nquit\n")}));
    ASSERT_TRUE(desktop.WaitLog("screenshot saved", 60)) << desktop.log();
    // 300 pixels at 0.15 degrees a pixel: 45 degrees to the right.
    ASSERT_TRUE(desktop.Xdo({"mousemove", "640", "360", "mousedown", "1", "mousemove_relative",
                             "--", "300", "0", "mouseup", "1"}));
    ASSERT_TRUE(desktop.WaitLog("now yaw 45 pitch 0")) << desktop.log();
    ASSERT_TRUE(desktop.WaitLog("screenshot saved", 60)) << desktop.log();
    // Six notches in: 60 - 6 x 5 = 30 degrees, the least.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(desktop.Xdo({"click", "4"}));
    ASSERT_TRUE(desktop.WaitLog("window: field of view 30 degrees")) << desktop.log();
    ASSERT_TRUE(desktop.WaitLog("screenshot saved", 60)) << desktop.log();
    EXPECT_THAT(desktop.log(), Not(HasSubstr("field of view 25")));
    // Down: the same 0.15 degrees a pixel, 200 pixels for 30 degrees; the pitch stops short of
    // straight down.
    ASSERT_TRUE(desktop.Xdo({"mousemove", "640", "100", "mousedown", "1", "mousemove_relative",
                             "--", "0", "200", "mouseup", "1"}));
    EXPECT_TRUE(desktop.WaitLog("now yaw 45 pitch 30")) << desktop.log();
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(desktop.Xdo({"mousemove", "640", "100", "mousedown", "1", "mousemove_relative",
                                 "--", "0", "500", "mouseup", "1"}));
    }
    if (!Finished()) GTEST_SKIP() << "no window here";
    auto shot = [&](const char* name) {
        auto bytes = engine::files::ReadBytes(dir / name);
        EXPECT_TRUE(bytes.ok()) << name;
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    };
    auto start = shot("start.png"), turned = shot("turned.png"), zoomed = shot("zoomed.png");
    ASSERT_TRUE(start && turned && zoomed);
    const int cx = start->width() / 2, cy = start->height() / 2, quarter = start->width() / 4;
    EXPECT_EQ(FaceOf(start->GetPixel(cx, cy)), 0);
    // A quarter of the width left of the middle is 27 degrees left at 60 degrees: face 7.
    EXPECT_EQ(FaceOf(start->GetPixel(quarter, cy)), 7);
    EXPECT_EQ(FaceOf(turned->GetPixel(cx, cy)), 1);
    EXPECT_EQ(FaceOf(turned->GetPixel(quarter, cy)), 0);
    // Zoomed in to 30 degrees the same pixel is only 13 degrees left of face 1's middle.
    EXPECT_EQ(FaceOf(zoomed->GetPixel(quarter, cy)), 1);
}

// Where the gaze button named by the run's list-buttons line appears in the 1280 x 720 window at
// the 60-degree view, the head straight ahead.
std::pair<int, int> ButtonPixel(const std::string& log, const std::string& name) {
    const std::regex line("button [^ ]*" + name + R"( yaw (-?[0-9.]+) pitch (-?[0-9.]+))");
    std::smatch m;
    if (!std::regex_search(log, m, line)) return {-1, -1};
    const double yaw = std::stod(m[1]) * M_PI / 180, pitch = std::stod(m[2]) * M_PI / 180;
    const double t = std::tan(M_PI / 6), aspect = 1280.0 / 720.0;
    const double x = 640 + std::tan(yaw) / (t * aspect) * 640;
    const double y = 360 + std::tan(pitch) / std::cos(yaw) / t * 360;
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

TEST_F(DesktopPlayer, ThePointerIsTheGazeInThePauseMenuHoverLightsAButtonAndAClickPressesIt) {
    const std::string movie = Movie("long.mp4", 480);
    const std::string menu = dir / "menu.png";
    ASSERT_TRUE(desktop.Launch(
        {movie, "--script",
         Script("wait-log \"pause menu shown\" 120\nwait 0.3\nlist-buttons\n"
                "wait-log \"playing again\" 120\nwait-log \"pause menu shown\" 120\nwait "
                "0.3\nscreenshot " +
                menu + "\nwait-log \"back to the start of the list\" 120\nwait 0.5\nquit\n")}));
    ASSERT_TRUE(desktop.WaitLog("MoviePlayer: first picture", 60)) << desktop.log();
    // The shake brings the pause menu. Its burst of samples must fall within the rig's shake
    // window of real time, which a slow frame on a loaded machine can stretch past: shaken again
    // until the menu comes.
    bool menuShown = false;
    for (int tries = 0; tries < 5 && !menuShown; ++tries) {
        ASSERT_TRUE(desktop.Xdo({"key", "s"}));
        menuShown = desktop.WaitLog("MoviePlayer: pause menu shown", 10);
    }
    ASSERT_TRUE(menuShown) << desktop.log();
    ASSERT_TRUE(desktop.WaitLog("buttons listed: 2")) << desktop.log();
    const auto [playX, playY] = ButtonPixel(desktop.log(), "BtnPlay");
    const auto [homeX, homeY] = ButtonPixel(desktop.log(), "BtnHome");
    ASSERT_GE(playX, 0) << desktop.log();
    ASSERT_GE(homeX, 0) << desktop.log();
    // Moved there and clicked at once: pressed without the dwell.
    ASSERT_TRUE(
        desktop.Xdo({"mousemove", std::to_string(playX), std::to_string(playY), "click", "1"}));
    ASSERT_TRUE(desktop.WaitLog("MoviePlayer: playing again")) << desktop.log();
    // Away from the buttons, the menu again: nothing lit.
    ASSERT_TRUE(desktop.Xdo({"mousemove", "640", "80"}));
    menuShown = false;
    for (int tries = 0; tries < 5 && !menuShown; ++tries) {
        ASSERT_TRUE(desktop.Xdo({"key", "s"}));
        menuShown = desktop.WaitLog("MoviePlayer: pause menu shown", 10);
    }
    ASSERT_TRUE(menuShown) << desktop.log();
    ASSERT_TRUE(desktop.WaitLog("screenshot saved")) << desktop.log();
    // Over home: lit (F12's picture), then pressed by the dwell.
    ASSERT_TRUE(
        desktop.Xdo({"mousemove", std::to_string(homeX), std::to_string(homeY), "key", "F12"}));
    ASSERT_TRUE(desktop.WaitLog("screenshot saved to ")) << desktop.log();
    const std::string log = desktop.log();
    const size_t at =
        log.rfind("screenshot saved to ") + std::string("screenshot saved to ").size();
    const std::string hovered = dir / log.substr(at, log.find('\n', at) - at);
    ASSERT_TRUE(desktop.WaitLog("back to the start of the list")) << desktop.log();
    if (!Finished()) GTEST_SKIP() << "no window here";
    auto load = [](const std::string& path) {
        auto bytes = engine::files::ReadBytes(path);
        EXPECT_TRUE(bytes.ok()) << path;
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    };
    auto plain = load(menu), lit = load(hovered);
    ASSERT_TRUE(plain && lit);
    auto brightness = [](const engine::Color& c) { return c.r + c.g + c.b; };
    // The button's face beside its icon, up and left of its centre. Pixel rows of the PNG run
    // from the bottom; the pointer's from the top.
    const int x = homeX - 45, y = plain->height() - 1 - (homeY - 45);
    const engine::Color before = plain->GetPixel(x, y);
    const engine::Color after = lit->GetPixel(x, y);
    EXPECT_GT(brightness(after), brightness(before) + 0.1f) << "home not lit under the pointer";
}

TEST_F(DesktopPlayer, TheTransportBarShowsScrubsByClickAndFadesAfterThreeQuietSeconds) {
    const std::string movie = Movie("twenty.mp4", 480, false);
    const std::string shown = dir / "shown.png", faded = dir / "faded.png";
    ASSERT_TRUE(desktop.Launch(
        {movie, "--script",
         Script("wait-log \"MoviePlayer: first picture\" 60\nwait 0.5\nscreenshot " + shown +
                "\nwait-log \"viewer: scrubbed to\" 120\nwait 4\nscreenshot " + faded +
                "\nquit\n")}));
    ASSERT_TRUE(desktop.WaitLog("screenshot saved", 60)) << desktop.log();
    // Three quarters along the 1.6 m bar 0.85 m below the eyes at 2.5 m (below the pause menu),
    // seen at 60 degrees in the 1280 x 720 window.
    const double t = std::tan(M_PI / 6);
    const int x = static_cast<int>(std::lround(640 + 0.4 / 2.5 / (t * 1280.0 / 720.0) * 640));
    const int y = static_cast<int>(std::lround(360 + 0.85 / 2.5 / t * 360));
    ASSERT_TRUE(desktop.Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    ASSERT_TRUE(desktop.WaitLog("viewer: scrubbed to ")) << desktop.log();
    ASSERT_TRUE(desktop.WaitLog("screenshot saved", 60)) << desktop.log();
    if (!Finished()) GTEST_SKIP() << "no window here";
    const std::string log = desktop.log();
    const size_t at = log.find("viewer: scrubbed to ") + std::string("viewer: scrubbed to ").size();
    const long scrubbed = std::stol(log.substr(at));
    EXPECT_NEAR(scrubbed, 15000, 600) << log;
    // A click on the bar neither looks nor presses.
    EXPECT_THAT(log, Not(HasSubstr("looked by dragging")));

    auto load = [](const std::string& path) {
        auto bytes = engine::files::ReadBytes(path);
        EXPECT_TRUE(bytes.ok()) << path;
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    };
    auto on = load(shown), off = load(faded);
    ASSERT_TRUE(on && off);
    // Left of the time, inside the dark panel behind the bar; rows of the PNG from the bottom.
    const engine::Color panel = on->GetPixel(420, on->height() - 1 - 600);
    const engine::Color video = off->GetPixel(420, off->height() - 1 - 600);
    EXPECT_LT(panel.g, 0.5f) << "the panel over the green movie";
    EXPECT_GT(video.g, 0.6f) << "the movie alone once the overlay faded";
}

// The catalogue's menu in the window: a click on a thumbnail under the pointer presses it.
class MenuPointer : public e2e::MenuRun {
  protected:
    void SetUp() override {
        e2e::MenuRun::SetUp();
        if (std::string why = desktop.Start(); !why.empty()) GTEST_SKIP() << why;
        // The single-lens (mono) view, where the pointer is the gaze.
        ASSERT_TRUE(engine::files::WriteText(
                        dir / "data/config.json",
                        R"({"version": 1, "lang": 1, "region": 1, "lens": 0, "notifyState": 1,)"
                        R"( "notifUserID": "", "notifRegisterID": "", "fcmTopics": []})")
                        .ok());
        StartServer();
    }
    e2e::DesktopSession desktop{dir.path()};
};

TEST_F(MenuPointer, AClickOnAThumbnailUnderThePointerPressesIt) {
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt",
                                         "wait-scene MovieMenu 60\n"
                                         "wait-log \"movie list shown\" 30\n"
                                         "list-buttons\n"
                                         "wait-log \"PressMovie \" 60\nquit\n")
                    .ok());
    std::vector<std::string> args = Args(dir / "script.txt");
    // The session names the log file itself.
    auto logFlag = std::find(args.begin(), args.end(), "--log-file");
    if (logFlag != args.end()) args.erase(logFlag, logFlag + 2);
    ASSERT_TRUE(desktop.Launch(args));
    ASSERT_TRUE(desktop.WaitLog("buttons listed", 120)) << desktop.log();
    const auto [x, y] = ButtonPixel(desktop.log(), "VRMoviePanel\\[2\\]/Thumbnail");
    ASSERT_GE(x, 0) << desktop.log();
    ASSERT_TRUE(desktop.Xdo({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
    EXPECT_TRUE(desktop.WaitLog("PressMovie ", 60)) << desktop.log();
    auto status = desktop.Finish(120);
    EXPECT_EQ(status, std::optional<int>(0)) << desktop.log();
}

}  // namespace
