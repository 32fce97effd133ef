// The window's GL context through EGL (the default) and through GLX (SDL_VIDEO_X11_FORCE_EGL=0),
// in the real binary under Xvfb: the log names the API, both show the same first view, and a
// window that EGL cannot give comes through GLX.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/texture2d.h"
#include "support/child_process.h"
#include "support/test_support.h"

using ::testing::HasSubstr;

namespace {

struct WindowRun {
    std::string log;
    std::shared_ptr<engine::Texture2D> picture;
};

// The first view (the application straight after its set-up, offline), shot once it is shown.
WindowRun RunWindow(const sctest::TempDir& dir, const std::string& xvfb, const std::string& name,
                    const std::vector<std::string>& environment) {
    WindowRun result;
    const std::string script = dir / (name + ".txt");
    const std::string shot = dir / (name + ".png");
    const std::string log = dir / (name + ".log");
    EXPECT_TRUE(engine::files::WriteText(
                    script, "wait-log \"first frame shown\"\nscreenshot " + shot + "\nquit\n")
                    .ok());
    std::vector<std::string> args{"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy"};
    for (const std::string& e : environment) args.push_back(e);
    for (const std::string& a : std::vector<std::string>{
             xvfb, "-a", "-s", "-screen 0 1280x720x24", e2e::SpherecastBinary(), "--script", script,
             "--data", dir / (name + "-data"), "--cache", dir / (name + "-cache"),
             "--host-settings", sctest::SourceDir() + "/bench/startup/host_settings.json",
             "--log-file", log})
        args.push_back(a);
    auto run = e2e::Run("/usr/bin/env", args, dir.path());
    result.log = e2e::ReadFile(log);
    EXPECT_EQ(run.status, 0) << run.err << result.log;
    if (auto bytes = engine::files::ReadBytes(shot); bytes.ok())
        result.picture = engine::Texture2D::LoadImage(bytes.value());
    return result;
}

TEST(ContextApi, EglByDefaultGlxWhenAskedOrWhenEglFailsAndTheSameFirstView) {
    const std::string xvfb = e2e::FindProgram("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "no xvfb-run";
    sctest::TempDir dir;
    const WindowRun egl = RunWindow(dir, xvfb, "egl", {});
    const WindowRun glx = RunWindow(dir, xvfb, "glx", {"SDL_VIDEO_X11_FORCE_EGL=0"});
    // EGL with no vendor to load gives no window: the same window again through GLX.
    const WindowRun fallback =
        RunWindow(dir, xvfb, "fallback", {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json"});
    if (egl.log.find("running headless") != std::string::npos) GTEST_SKIP() << "no window here";

    EXPECT_THAT(egl.log, HasSubstr(") through EGL\n"));
    EXPECT_THAT(glx.log, HasSubstr(") through GLX\n"));
    EXPECT_THAT(fallback.log, HasSubstr(") through GLX\n"));
    EXPECT_TRUE(fallback.picture);
    ASSERT_TRUE(egl.picture);
    ASSERT_TRUE(glx.picture);
    ASSERT_EQ(egl.picture->width(), glx.picture->width());
    ASSERT_EQ(egl.picture->height(), glx.picture->height());

    // The same software rasteriser draws both; only the moment of the shot (a few milliseconds of
    // animation apart) may differ.
    const int w = egl.picture->width(), h = egl.picture->height();
    double difference = 0, brightness = 0;
    int samples = 0;
    for (int y = 4; y < h; y += 8) {
        for (int x = 4; x < w; x += 8) {
            const engine::Color a = egl.picture->GetPixel(x, y);
            const engine::Color b = glx.picture->GetPixel(x, y);
            difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            brightness += a.r + a.g + a.b;
            ++samples;
        }
    }
    EXPECT_GT(brightness / samples, 0.01) << "the first view is not black";
    EXPECT_LT(difference / samples, 0.02);
}

}  // namespace
