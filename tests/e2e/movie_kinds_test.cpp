// `spherecast --play` on movies of other kinds than the full panorama, the real binary under
// Xvfb: a half-sphere stereo movie known by its name, a panorama whose metadata turns its front,
// and a side-by-side 3D film, each looked at in several directions in one run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

using ::testing::HasSubstr;

namespace {

// Any two of these differ by at least 190 in some channel, far more than the tolerance of Near, so
// one pixel cannot match two of them.
const demo::Rgb kRed{230, 30, 30}, kBlue{30, 30, 230}, kGreen{30, 200, 30}, kYellow{230, 220, 30},
    kBlack{0, 0, 0};

// One direction to look in and the colour expected at the centre of the screen. A positive yaw
// turns to the right.
struct View {
    const char* name;
    int yaw;
    demo::Rgb want;
};

class MovieKinds : public ::testing::Test {
  protected:
    // A skip in SetUp keeps gtest from running the test body, so the tests can rely on xvfb being
    // set.
    void SetUp() override {
        xvfb = e2e::FindProgram("xvfb-run");
        if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    }
    // Plays the movie and takes a screenshot looking each way; empty when no window could open.
    std::vector<std::shared_ptr<engine::Texture2D>> Shots(const std::string& movie,
                                                          const std::vector<int>& yaws) {
        // Nothing is captured until the player logs that it shows the movie; an earlier screenshot
        // could miss the picture.
        std::string script = "wait-log \"MoviePlayer: showing\" 20\n";
        for (size_t i = 0; i < yaws.size(); ++i) {
            // The index ties each file to its yaw: with yaws {0, 60} the second round writes "look
            // 60 0", a wait of 0.3 and a screenshot to view1.png. The wait lets frames with the
            // new direction be drawn first.
            script += "look " + std::to_string(yaws[i]) + " 0\nwait 0.3\nscreenshot " +
                      (dir / ("view" + std::to_string(i) + ".png")) + "\n";
        }
        script += "quit\n";
        const std::string scriptPath = dir / "script.txt";
        EXPECT_TRUE(engine::files::WriteText(scriptPath, script).ok());
        std::vector<std::string> args{"LIBGL_ALWAYS_SOFTWARE=1",
                                      "SDL_AUDIODRIVER=dummy",
                                      xvfb,
                                      "-a",
                                      "-s",
                                      "-screen 0 1280x720x24",
                                      e2e::SpherecastBinary(),
                                      "--play",
                                      movie,
                                      "--script",
                                      scriptPath,
                                      "--data",
                                      dir / "data",
                                      "--cache",
                                      dir / "cache",
                                      "--log-file",
                                      dir / "log.txt"};
        auto run = e2e::Run("/usr/bin/env", args, dir.path());
        EXPECT_EQ(run.status, 0) << run.err << Log();
        std::vector<std::shared_ptr<engine::Texture2D>> shots;
        // Without a window the binary goes on headless and still has to exit with 0, so the log is
        // what tells the two cases apart. The empty result lets callers skip.
        if (Log().find("running headless") != std::string::npos) return shots;
        for (size_t i = 0; i < yaws.size(); ++i) {
            auto bytes = engine::files::ReadBytes(dir / ("view" + std::to_string(i) + ".png"));
            EXPECT_TRUE(bytes.ok());
            // An unreadable screenshot is kept as null and not dropped, so shots[i] still belongs
            // to yaws[i]; callers check for null before they use it.
            shots.push_back(bytes ? engine::Texture2D::LoadImage(bytes.value()) : nullptr);
        }
        return shots;
    }
    std::string Log() const { return e2e::ReadFile(dir / "log.txt"); }
    // Colour channels run from 0 to 1 and are scaled to 255 here. Each must be less than 30 away,
    // which leaves room for lossy video coding and filtering: a wanted 230 accepts values above
    // 200, a wanted 0 values below 30.
    static bool Near(const engine::Color& c, demo::Rgb want) {
        auto close = [](float got, int w) {
            return std::abs(got * 255.0f - static_cast<float>(w)) < 30;
        };
        return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
    }
    static std::string Text(const engine::Color& c) {
        return std::to_string(static_cast<int>(c.r * 255)) + ", " +
               std::to_string(static_cast<int>(c.g * 255)) + ", " +
               std::to_string(static_cast<int>(c.b * 255));
    }
    void ExpectViews(const std::string& movie, const std::vector<View>& views) {
        std::vector<int> yaws;
        for (const View& v : views) yaws.push_back(v.yaw);
        auto shots = Shots(movie, yaws);
        if (shots.empty()) GTEST_SKIP() << "no window under Xvfb here";
        for (size_t i = 0; i < views.size(); ++i) {
            ASSERT_TRUE(shots[i]);
            // The camera looks straight along the yaw, so the centre pixel shows what lies in
            // exactly that direction.
            const engine::Color c =
                shots[i]->GetPixel(shots[i]->width() / 2, shots[i]->height() / 2);
            EXPECT_TRUE(Near(c, views[i].want)) << views[i].name << ": " << Text(c);
        }
    }

    std::string xvfb;
    sctest::TempDir dir;
};

TEST_F(MovieKinds, AHalfSphereStereoMovieKnownByItsNameLeavesBehindDark) {
    // The pipeline's status is grep's, so the test is skipped both when the filter is not listed
    // and when ffmpeg cannot be run at all.
    if (std::system("ffmpeg -hide_banner -filters 2>/dev/null | grep -q v360") != 0) {
        GTEST_SKIP() << "this ffmpeg has no v360 filter";
    }
    // Four coloured sides (right blue, left green, front red, back yellow) as a 6x1 cube strip,
    // made into the front half of the sphere for each eye, side by side.
    const std::string movie = dir / "trip_180_SBS.mp4";
    // The inputs follow the face order of v360's c6x1 layout: right, left, up, down, front, back.
    // The hex values equal the constants above (0xE61E1E is 230, 30, 30), and the two greys are up
    // and down. Both eyes are copies of one 256x256 half-sphere, giving a 512x256 frame. The
    // colour sources have no end, so -frames:v stops the encoding after 120 frames, 5 s at 24 per
    // second.
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i 'color=c=0x1E1EE6:s=64x64,format=rgb24' -f lavfi -i "
        "'color=c=0x1EC81E:s=64x64' -f lavfi -i 'color=c=0xF0F0F0:s=64x64' -f lavfi -i "
        "'color=c=0x505050:s=64x64' -f lavfi -i 'color=c=0xE61E1E:s=64x64' -f lavfi -i "
        "'color=c=0xE6DC1E:s=64x64' -filter_complex "
        "'[0][1][2][3][4][5]hstack=inputs=6,v360=input=c6x1:output=he:w=256:h=256,split[l][r];"
        "[l][r]hstack,format=yuv420p' -frames:v 120 -r 24 -c:v libx264 '" +
        movie + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A yaw of 60 is past the front face's edge at 45 degrees but inside the half-sphere's edge at
    // 90, so it meets a side colour. At 180 there is no picture, hence black; the yellow back face
    // must not appear.
    ExpectViews(
        movie,
        {{"front", 0, kRed}, {"right", 60, kBlue}, {"left", -60, kGreen}, {"behind", 180, kBlack}});
    EXPECT_THAT(Log(), HasSubstr("layout of " + movie +
                                 ": equirect180, side-by-side (projection "
                                 "from the name tag _180; stereo from the name tag _SBS)"));
}

// A panorama in four quarters (front red, right blue, back yellow, left green).
void PaintQuarters(int, demo::Image& frame) {
    // The frame's centre column is straight ahead and a quarter of the width is 90 degrees. At a
    // width of 512, red fills columns 192 to 319. Yellow straddles the seam, so it is the fallback
    // for both outer eighths of the frame.
    const int w = frame.width(), h = frame.height();
    for (int x = 0; x < w; ++x) {
        const float u = (x + 0.5f) / static_cast<float>(w);
        const demo::Rgb c = u >= 0.375f && u < 0.625f   ? kRed
                            : u >= 0.625f && u < 0.875f ? kBlue
                            : u >= 0.125f && u < 0.375f ? kGreen
                                                        : kYellow;
        frame.FillRect(x, 0, 1, h, c);
    }
}

TEST_F(MovieKinds, TheInitialHeadingOfTheMetadataTurnsThePicturesFront) {
    const std::string movie = dir / "turned.mp4";
    // The movie is 512x256 with 120 frames at 24 per second. Its name carries no layout tag, so
    // the heading can only come from the metadata.
    demo::MovieSettings settings{512, 256, 24, 120, true};
    settings.sphere.yawDegrees = 90;
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(movie, settings, PaintQuarters, error)) << error;
    // The picture's front now lies to the right.
    ExpectViews(movie, {{"ahead", 0, kGreen}, {"right", 90, kRed}, {"behind", 180, kBlue}});
    EXPECT_THAT(Log(), HasSubstr("heading 90 degrees (projection from the spherical metadata"));
}

// The width is measured as the number of red pixels along the middle row of a screenshot taken
// straight ahead. In the pair the left eye is red and the right one blue, so only the left eye's
// picture counts.
TEST_F(MovieKinds, ASideBySideFilmGetsTheScreenOfOneEye) {
    // Two 16:9 eyes side by side: the screen is as wide as a 16:9 film's, not twice.
    auto screenWidth = [&](const std::string& name, int w, int h, bool sideBySide) {
        const std::string movie = dir / name;
        std::string error;
        EXPECT_TRUE(demo::EncodeMovie(
            movie, {w, h, 24, 120},
            [&](int, demo::Image& f) {
                f.FillRect(0, 0, f.width(), f.height(), kRed);
                if (sideBySide)
                    f.FillRect(f.width() / 2, 0, f.width() - f.width() / 2, f.height(), kBlue);
            },
            error))
            << error;
        auto shots = Shots(movie, {0});
        // -1 stands for no usable screenshot and is kept apart from 0, which would mean that a
        // picture was taken but held no red.
        if (shots.empty() || !shots[0]) return -1;
        const int y = shots[0]->height() / 2;
        int width = 0;
        for (int x = 0; x < shots[0]->width(); ++x)
            width += Near(shots[0]->GetPixel(x, y), kRed) ? 1 : 0;
        return width;
    };
    // The plain film gives the reference width and runs first, so a missing window is noticed
    // before the pair is encoded. The second call then reuses the same script, screenshot and log
    // paths.
    const int film = screenWidth("film.mp4", 640, 360, false);
    if (film < 0) GTEST_SKIP() << "no window under Xvfb here";
    const int pair = screenWidth("pair_SBS.mp4", 1280, 360, true);
    // The lower bound keeps the comparison meaningful: without it, two screenshots with no red at
    // all would agree at 0. The 6 pixels of slack below allow for blurred edges.
    EXPECT_GT(film, 200);
    EXPECT_NEAR(pair, film, 6);
    EXPECT_THAT(Log(), HasSubstr("pair_SBS.mp4 (1280x360) on the curved screen"));
}

}  // namespace
