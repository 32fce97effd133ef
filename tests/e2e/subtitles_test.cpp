// Subtitles in the viewer through the real binary: a cue shows from its start picture to its end
// picture (headless, on the fixed clock), follows the movie across a pause and seeks, V goes
// through the tracks (a file beside the movie and a track inside it) and off, and under Xvfb the
// text stands below the middle of the view at the reading size on a dark backing, in both eyes
// of the stereo view, turning with the heading but not with the pitch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The log's "subtitles: showing "TEXT" at the picture of N ms" (or cleared) lines, in order.
struct Change {
    std::string text;  // empty: cleared
    int64_t ms;
};
std::vector<Change> Changes(const std::string& log) {
    std::vector<Change> out;
    const std::regex line(
        R"re(subtitles: (?:showing "([^"]*)"|cleared) at the picture of (-?\d+) ms)re");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
         ++it) {
        out.push_back({(*it)[1].str(), std::stoll((*it)[2].str())});
    }
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class Subtitles : public ::testing::Test {
  protected:
    // Grey pictures at 24 a second, a key picture every second.
    std::string Movie(const std::string& name, int frames) {
        const std::string path = dir / name;
        std::string error;
        demo::MovieSettings settings{512, 256, 24, frames, false, demo::StereoMode::Mono, 0};
        EXPECT_TRUE(demo::EncodeMovie(
            path, settings,
            [](int, demo::Image& f) {
                f.FillRect(0, 0, f.width(), f.height(), {120, 120, 120});
            },
            error))
            << error;
        return path;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        EXPECT_TRUE(engine::files::WriteText(path, text).ok());
        return path;
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    e2e::RunResult Headless(std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless",  "--data",     dir / "data",   "--cache",
                                      dir / "cache", "--log-file", dir / "log.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return e2e::Run(e2e::SpherecastBinary(), args, dir.path());
    }
    sctest::TempDir dir;
};

class DesktopSubtitles : public Subtitles {
  protected:
    void SetUp() override {
        if (std::string why = desktop.Start(); !why.empty()) GTEST_SKIP() << why;
    }
    std::string Script(const std::string& text) { return Write("script.txt", text); }
    // A busy display may take the focus from the new window, which pauses the movie: a pointer
    // move over it gives the focus back.
    void Focus() {
        ASSERT_TRUE(desktop.WaitLog("MoviePlayer: first picture", 60)) << desktop.log();
        ASSERT_TRUE(desktop.Xdo({"mousemove", "--window", "%1", "320", "200"}));
    }
    bool PausedByTheWindow() const {
        const std::string log = desktop.log();
        const size_t left = log.rfind("window: left; paused");
        const size_t back = log.rfind("window: back; resumed");
        return left != std::string::npos && (back == std::string::npos || back < left);
    }
    // WaitLog for a line that needs the movie to play on: the window is given the focus back
    // whenever it lost it meanwhile.
    bool WaitPlaying(const std::string& text, int seconds = 60) {
        for (int i = 0; i < seconds; ++i) {
            if (desktop.WaitLog(text, 1)) return true;
            if (PausedByTheWindow()) desktop.Xdo({"mousemove", "--window", "%1", "320", "200"});
        }
        return false;
    }
    bool Finished() {
        auto status = desktop.Finish(120);
        EXPECT_EQ(status, std::optional<int>(0)) << desktop.app().Stderr() << desktop.log();
        return desktop.log().find("running headless") == std::string::npos;
    }
    std::shared_ptr<engine::Texture2D> Shot(const std::string& name) {
        auto bytes = engine::files::ReadBytes(dir / name);
        EXPECT_TRUE(bytes.ok()) << name;
        return bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr;
    }
    e2e::DesktopSession desktop{dir.path()};
};

// The bright text's box in a screenshot's columns [x0, x1), in rows from the top.
struct Box {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool found() const { return right >= 0; }
    int cx() const { return (left + right) / 2; }
    int cy() const { return (top + bottom) / 2; }
    int height() const { return bottom - top + 1; }
};
Box TextBox(const engine::Texture2D& shot, int x0, int x1) {
    Box b;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            const engine::Color c = shot.GetPixel(x, y);
            if (c.r < 0.85f || c.g < 0.85f || c.b < 0.85f) continue;
            const int top = shot.height() - 1 - y;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, top);
            b.bottom = std::max(b.bottom, top);
        }
    }
    return b;
}

}  // namespace

TEST_F(Subtitles, ACueShowsFromItsStartPictureToItsEndPicture) {
    // 24 pictures a second: one every 41.7 ms. The second cue starts and ends between pictures.
    const std::string movie = Movie("walk.mp4", 120);
    Write("walk.srt",
          "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n"
          "2\n00:00:02,510 --> 00:00:03,260\nTwo\n\n"
          "3\n00:00:04,000 --> 00:00:03,000\nBackwards\n");
    // Noise with a subtitle's name: skipped with one warning, the other file still plays.
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) >> 3);
    Write("walk.de.srt", noise);
    const e2e::RunResult r = Headless({"--play", movie});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = Log();
    EXPECT_EQ(Count(log, "walk.de.srt skipped"), 1u) << log;
    EXPECT_EQ(Count(log, "walk.srt: 1 cues with broken timing left out"), 1u) << log;
    const auto changes = Changes(log);
    ASSERT_EQ(changes.size(), 4u) << log;
    const struct {
        const char* text;
        int64_t from;
    } want[] = {{"One", 1000}, {"", 2000}, {"Two", 2510}, {"", 3260}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].text, want[i].text);
        // The first picture at or after the cue's time: never before it, less than a picture
        // after.
        EXPECT_GE(changes[i].ms, want[i].from);
        EXPECT_LT(changes[i].ms, want[i].from + 42);
    }
}

TEST_F(Subtitles, BadSubtitleFilesAreSkippedWithOneWarningEachAndTheMoviePlays) {
    const std::string movie = Movie("odd.mp4", 48);
    Write("odd.srt", "1\n00:00:00,500 --> 00:00:01,500\n" + std::string(10 << 20, 'x') + "\n");
    Write("odd.en.vtt", "not webvtt at all\n");
    Write("odd.ass", std::string("\0\0\x01\x02garbage", 11));
    const std::string latin = Write("latin.srt", "1\n00:00:00,500 --> 00:00:01,500\ncaf\xE9\n");
    const e2e::RunResult r = Headless({"--play", movie, "--sub", latin});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string log = Log();
    for (const char* name : {"odd.srt", "odd.en.vtt", "odd.ass"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(log, std::string(name) + " skipped"), 1u) << log;
    }
    EXPECT_EQ(Count(log, "latin.srt: read as Windows-1252"), 1u) << log;
    EXPECT_THAT(log, HasSubstr("subtitles: showing \"caf\xC3\xA9\""));
    EXPECT_THAT(log, HasSubstr("MoviePlayer: the movie is over"));
}

TEST_F(DesktopSubtitles, TheTextFollowsTheMovieAcrossAPauseAndSeeks) {
    const std::string movie = Movie("long.mp4", 240);
    Write("long.srt", "1\n00:00:01,000 --> 00:00:06,000\nLong\n");
    ASSERT_TRUE(desktop.Launch({movie, "--script", Script("wait-log \"the test is over\" 120\n")}));
    Focus();
    ASSERT_TRUE(WaitPlaying("subtitles: showing \"Long\"", 60)) << desktop.log();
    ASSERT_TRUE(desktop.Xdo({"key", "space"}));
    ASSERT_TRUE(desktop.WaitLog("MoviePlayer: paused")) << desktop.log();
    // Back to the start while paused: the text goes with the picture.
    ASSERT_TRUE(desktop.Xdo({"key", "Home"}));
    ASSERT_TRUE(desktop.WaitLog("subtitles: cleared at the picture of 0 ms")) << desktop.log();
    // Five seconds on, still paused: the cue is on again.
    ASSERT_TRUE(desktop.Xdo({"key", "Right"}));
    ASSERT_TRUE(desktop.WaitLog("media: seek to 5000 ms shows the picture at 5000 ms"))
        << desktop.log();
    ASSERT_TRUE(desktop.Xdo({"key", "space"}));
    ASSERT_TRUE(desktop.WaitLog("MoviePlayer: playing")) << desktop.log();
    ASSERT_TRUE(WaitPlaying("subtitles: cleared", 30)) << desktop.log();
    ASSERT_TRUE(desktop.Xdo({"key", "Escape"}));
    Finished();
    const auto changes = Changes(desktop.log());
    ASSERT_EQ(changes.size(), 4u) << desktop.log();
    EXPECT_EQ(changes[0].text, "Long");
    EXPECT_EQ(changes[1].ms, 0);
    EXPECT_EQ(changes[2].text, "Long");
    EXPECT_EQ(changes[2].ms, 5000);
    EXPECT_GE(changes[3].ms, 6000);
    // The wall clock skips a picture that came late: the next one, at most one picture after.
    EXPECT_LE(changes[3].ms, 6042);
}

TEST_F(DesktopSubtitles, VGoesThroughTheTracksThenOffIncludingOneInsideTheMovie) {
    const std::string plain = Movie("plain.mp4", 240);
    const std::string inside = Write("inside.srt", "1\n00:00:00,500 --> 00:00:09,000\nInside\n");
    const std::string movie = dir / "trip.mkv";
    std::string error;
    ASSERT_TRUE(sctest::RunFfmpeg({"-i", plain, "-i", inside, "-map", "0:v", "-map", "1", "-c:v",
                                   "copy", "-c:s", "srt", "-metadata:s:s:0", "language=ger", movie},
                                  error))
        << error;
    Write("trip.en.srt", "1\n00:00:00,500 --> 00:00:09,000\nBeside\n");
    ASSERT_TRUE(desktop.Launch({movie, "--script", Script("wait-log \"the test is over\" 120\n")}));
    Focus();
    ASSERT_TRUE(WaitPlaying("subtitles: showing \"Beside\"", 60)) << desktop.log();
    struct Step {
        const char* note;
        const char* change;
    };
    const Step steps[] = {
        {"viewer: Subtitles: German (2/2)", "subtitles: showing \"Inside\""},
        {"viewer: Subtitles: off", "subtitles: cleared"},
        {"viewer: Subtitles: English (1/2)", "subtitles: showing \"Beside\""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.note);
        ASSERT_TRUE(desktop.Xdo({"key", "v"}));
        EXPECT_TRUE(desktop.WaitLog(s.note)) << desktop.log();
        EXPECT_TRUE(WaitPlaying(s.change)) << desktop.log();
    }
    ASSERT_TRUE(desktop.Xdo({"key", "Escape"}));
    Finished();
    EXPECT_THAT(desktop.log(), HasSubstr("subtitles: 2 tracks for " + movie + ": English, German"));
}

TEST_F(DesktopSubtitles, TheTextStandsBelowTheMiddleAtReadingSizeAndTurnsWithTheHeadingOnly) {
    const std::string movie = Movie("grey.mp4", 480);
    Write("grey.srt", "1\n00:00:00,500 --> 00:00:20,000\nReading Size\n");
    // The overlay fades 3 s after the last input; the screenshots wait for it to go.
    ASSERT_TRUE(desktop.Launch(
        {movie, "--script",
         Script("wait-log \"subtitles: showing\" 60\nwait 7\nscreenshot " + (dir / "ahead.png") +
                "\nwait-log \"now yaw 45 pitch 0\" 120\nwait 7\nscreenshot " +
                (dir / "turned.png") + "\nwait-log \"now yaw 45 pitch 20\" 120\nwait 4\n" +
                "screenshot " + (dir / "down.png") + "\nquit\n")}));
    Focus();
    ASSERT_TRUE(WaitPlaying("screenshot saved", 60)) << desktop.log();
    // 0.15 degrees a pixel: 45 degrees to the right, then 20 down.
    ASSERT_TRUE(desktop.Xdo({"mousemove", "640", "100", "mousedown", "1", "mousemove_relative",
                             "--", "300", "0", "mouseup", "1"}));
    ASSERT_TRUE(desktop.WaitLog("now yaw 45 pitch 0")) << desktop.log();
    ASSERT_TRUE(WaitPlaying("screenshot saved", 60)) << desktop.log();
    ASSERT_TRUE(desktop.Xdo({"mousemove", "640", "100", "mousedown", "1", "mousemove_relative",
                             "--", "0", "133", "mouseup", "1"}));
    ASSERT_TRUE(desktop.WaitLog("now yaw 45 pitch 20")) << desktop.log();
    if (!Finished()) GTEST_SKIP() << "no window here";
    auto ahead = Shot("ahead.png"), turned = Shot("turned.png"), down = Shot("down.png");
    ASSERT_TRUE(ahead && turned && down);
    const int w = ahead->width(), h = ahead->height();
    const Box a = TextBox(*ahead, 0, w);
    ASSERT_TRUE(a.found());
    // Centred, below the middle, above the bottom quarter; at least 1.5 degrees tall (18 px
    // at 60 degrees over 720 px).
    EXPECT_NEAR(a.cx(), w / 2, 20);
    EXPECT_GT(a.top, h / 2);
    EXPECT_LT(a.bottom, h * 3 / 4);
    EXPECT_GE(a.height(), 18);
    // A dark backing around the text, darker than the grey movie.
    const engine::Color backing = ahead->GetPixel(a.left - 6, h - 1 - a.cy());
    EXPECT_LT(backing.r, 0.3f) << backing.r;
    const engine::Color movieGrey = ahead->GetPixel(a.left - 6, h - 1 - (a.top - 60));
    EXPECT_GT(movieGrey.r, 0.35f);
    // After the turn, the text has come round to the middle again.
    const Box t = TextBox(*turned, 0, w);
    ASSERT_TRUE(t.found());
    EXPECT_NEAR(t.cx(), w / 2, 20);
    EXPECT_NEAR(t.cy(), a.cy(), 4);
    // Looking down, it stays where it was in the world: 20 degrees higher in the view.
    const Box d = TextBox(*down, 0, w);
    ASSERT_TRUE(d.found());
    EXPECT_LT(d.cy(), a.cy() - 150);
}

TEST_F(DesktopSubtitles, BothEyesOfTheStereoViewShowTheTextAtTheSamePlace) {
    const std::string movie = Movie("pair.mp4", 240);
    Write("pair.srt", "1\n00:00:00,500 --> 00:00:20,000\nBoth Eyes\n");
    ASSERT_TRUE(desktop.Launch({"--play", movie, "--view", "stereo", "--script",
                                Script("wait-log \"subtitles: showing\" 60\nwait 7\nscreenshot " +
                                       (dir / "pair.png") + "\nquit\n")}));
    Focus();
    ASSERT_TRUE(WaitPlaying("screenshot saved", 60)) << desktop.log();
    if (!Finished()) GTEST_SKIP() << "no window here";
    auto shot = Shot("pair.png");
    ASSERT_TRUE(shot);
    const int w = shot->width();
    const Box left = TextBox(*shot, 0, w / 2), right = TextBox(*shot, w / 2, w);
    ASSERT_TRUE(left.found() && right.found());
    EXPECT_EQ(left.top, right.top);
    EXPECT_EQ(left.height(), right.height());
    // The two lenses' views mirror each other about the middle of the window: each eye sees the
    // text at the same place in its view (the eyes' small difference at 3 m aside).
    EXPECT_NEAR(left.cx() + right.cx(), w, 8) << left.cx() << " " << right.cx();
    EXPECT_LT(left.cx(), w / 2 - 100);
    EXPECT_GT(right.cx(), w / 2 + 100);
}
