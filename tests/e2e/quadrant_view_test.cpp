// The player in the window under Xvfb on a movie painted like the demo's (each quarter of
// longitude in its own colour, front in the middle of the picture): turning the head front,
// right, back and left shows each quarter's colour, so the sphere is mapped the right way round
// and the head's turn reaches it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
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

namespace {

using sctest::kQuarters;
using sctest::NearestQuarter;
using sctest::Quarter;

TEST(QuadrantView, LookingFrontRightBackAndLeftShowsEachQuarterOfTheDemoMovie) {
    const std::string xvfb = e2e::FindProgram("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    sctest::TempDir dir;

    // Ten seconds of a demo-style movie: the backdrop, a label, the moving ball and the clock.
    const demo::TextRenderer text(demo::FindFontFiles());
    const demo::MovieSettings settings{512, 256, 24, 240};
    const demo::Image backdrop = demo::PaintEquirectBackdrop(settings.width, settings.height, text);
    const demo::EquirectPainter painter(backdrop, text, {"Quarters", {255, 235, 60}});
    const std::string movie = dir / "quarters.mp4";
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(
        movie, settings,
        [&](int index, demo::Image& frame) { painter.Paint(frame, index / 24.0, 10.0); }, error))
        << error;

    std::string script = "wait-log \"MoviePlayer: showing\" 30\n";
    for (const Quarter& q : kQuarters) {
        script += "look " + std::to_string(q.yaw) + " 0\nwait 0.3\nscreenshot " + (dir / q.name) +
                  ".png\n";
    }
    script += "quit\n";
    ASSERT_TRUE(engine::files::WriteText(dir / "script.txt", script).ok());
    const std::vector<std::string> args{"LIBGL_ALWAYS_SOFTWARE=1",
                                        "SDL_AUDIODRIVER=dummy",
                                        xvfb,
                                        "-a",
                                        "-s",
                                        "-screen 0 1280x720x24",
                                        e2e::SpherecastBinary(),
                                        "--play",
                                        movie,
                                        "--script",
                                        dir / "script.txt",
                                        "--data",
                                        dir / "data",
                                        "--cache",
                                        dir / "cache",
                                        "--log-file",
                                        dir / "log.txt"};
    auto run = e2e::Run("/usr/bin/env", args, dir.path());
    const std::string log = e2e::ReadFile(dir / "log.txt");
    ASSERT_EQ(run.status, 0) << run.err << log;
    if (log.find("running headless") != std::string::npos)
        GTEST_SKIP() << "no window under Xvfb here";

    for (const Quarter& q : kQuarters) {
        SCOPED_TRACE(q.name);
        auto bytes = engine::files::ReadBytes(dir / (std::string(q.name) + ".png"));
        ASSERT_TRUE(bytes.ok());
        auto pic = engine::Texture2D::LoadImage(bytes.value());
        ASSERT_TRUE(pic);
        // Four points around the middle, clear of the big letter, its name, the clock and the
        // horizon line; the ball may cover one of them.
        const int w = pic->width(), h = pic->height();
        int matching = 0;
        std::string seen;
        for (auto [x, y] : {std::pair{w / 4, h * 3 / 10}, std::pair{w * 3 / 4, h * 3 / 10},
                            std::pair{w / 4, h * 8 / 10}, std::pair{w * 3 / 4, h * 8 / 10}}) {
            const engine::Color c = pic->GetPixel(x, y);
            const Quarter& nearest = NearestQuarter(c);
            if (&nearest == &q) ++matching;
            seen += std::string(" ") + nearest.name + "(" +
                    std::to_string(static_cast<int>(c.r * 255)) + "," +
                    std::to_string(static_cast<int>(c.g * 255)) + "," +
                    std::to_string(static_cast<int>(c.b * 255)) + ")";
        }
        EXPECT_GE(matching, 3) << "looking " << q.name << " shows" << seen;
    }
}

}  // namespace
