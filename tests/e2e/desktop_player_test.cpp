// The viewer as a desktop player, through the real binary on an Xvfb display of its own with real
// X input (xdotool) and SDL's disk sound driver: the sound of a file given on the command line,
// the movie keys, mute, seeking to the picture asked for, playlists, and the pause when the
// window goes away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/desktop_session.h"
#include "engine/core/files.h"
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
        demo::MovieSettings settings{256, 128, 24, frames, false, demo::StereoMode::Mono, sound ? 440 : 0};
        EXPECT_TRUE(demo::EncodeMovie(
            path, settings, [](int, demo::Image& f) { f.FillRect(0, 0, f.width(), f.height(), {30, 200, 30}); },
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
    const Case cases[] = {{"--play", false, false}, {"plain argument", true, false}, {"dropped", false, true}};
    const std::string tone = Movie("tone.mp4", 96);
    const std::string quiet = Movie("quiet.mp4", 240, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(desktop.sound());
        std::string script = "wait-log \"MoviePlayer: showing\" 30\n";
        if (c.dropped) script += "drop-file " + tone + "\nwait-log \"MoviePlayer: showing " + tone + "\" 30\n";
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

TEST_F(DesktopPlayer, EachMovieKeyDoesWhatItSaysAndOthersDoNothing) {
    const std::string movie = Movie("twenty.mp4", 480);
    ASSERT_TRUE(desktop.Launch({movie, "--script", Script("wait-log \"window: windowed\" 120\nwait-log quits 120\n")}));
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
        {"shift+Right", "viewer: seek to 19"},  // past the end: a second before it
        {"Home", "viewer: seek to 0 ms"},  // shown while paused
        {"j", "viewer: seek to 0 ms"},     // before the start: the start
        {"k", "MoviePlayer: playing"},
        {"n", "viewer: no file after this one"},
        {"r", "viewer: view recentred"},
        {"F11", "window: full screen"},
        {"Escape", "window: windowed"},  // full screen is left first
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(desktop.Xdo({"key", s.key}));
        if (s.effect) {
            EXPECT_TRUE(desktop.WaitLog(s.effect)) << desktop.log();
        }
    }
    ASSERT_TRUE(desktop.Xdo({"key", "Escape"}));  // then Esc quits
    Finished();
    const std::string log = desktop.log();
    EXPECT_THAT(log, Not(HasSubstr("error")));
    // Every seek shows the picture asked for, or the next one (1/24 s apart).
    const std::regex landed(R"(media: seek to (\d+) ms shows the picture at (\d+) ms)");
    int seeks = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), landed); it != std::sregex_iterator(); ++it) {
        const long asked = std::stol((*it)[1]), shown = std::stol((*it)[2]);
        EXPECT_GE(shown, asked - 1) << it->str();
        EXPECT_LT(shown, asked + 42) << it->str();
        ++seeks;
    }
    EXPECT_GE(seeks, 4);
}

TEST_F(DesktopPlayer, MuteSilencesTheSoundThatPlayedBefore) {
    const std::string movie = Movie("ten.mp4", 240);
    ASSERT_TRUE(desktop.Launch({movie, "--script", Script("wait-log \"viewer: muted\" 120\nwait 2\nquit\n")}));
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
    ASSERT_GT(e2e::SoundFrames(desktop.sound()), from + kRate / 2) << "too little sound after the key";
    EXPECT_EQ(e2e::PeakOfSound(desktop.sound(), from, SIZE_MAX), 0.0f);
}

TEST_F(DesktopPlayer, ThreeFilesPlayInOrderAndNAndPSkipOverOneGoneWhileQueued) {
    const std::string a = Movie("a.mp4", 480), gone = Movie("gone.mp4", 24), b = Movie("b.mp4", 480),
                      c = Movie("c.mp4", 24);
    ASSERT_TRUE(desktop.Launch({a, gone, b, c, "--script", Script("wait-log \"the movie is over\" 120\n")}));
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
    ASSERT_TRUE(desktop.Launch({movie, "--script", Script("wait-log \"window: back; resumed\" 120\nwait 1\nquit\n")}));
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

}  // namespace
