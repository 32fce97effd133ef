// The bare frame loop the headset front end is measured against: the same session code on the
// same runtime, each eye's image only cleared, no world stepped or drawn. Prints the frames'
// timing as the app logs its own.
//   xr_bare_loop FRAMES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/gl/gl_calls.h"
#include "engine/sdl_frontend/gl_window.h"
#include "main/xr/xr_session.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    std::string why;
    auto session = xr::Session::Connect(why);
    if (!session) {
        std::fprintf(stderr, "xr_bare_loop: %s\n", why.c_str());
        return 1;
    }
    setenv("SDL_VIDEO_X11_FORCE_EGL", "0", 1);
    engine::sdl::GlWindow window;
    engine::sdl::WindowOptions options;
    options.visible = false;
    options.vsync = false;
    if (!window.Open(options, why) || !session->Start(window.egl(), why)) {
        std::fprintf(stderr, "xr_bare_loop: %s\n", why.c_str());
        return 1;
    }
    xr::FrameViews views;
    for (int done = 0; done < frames && !session->lost();) {
        session->PollEvents();
        if (!session->running()) continue;
        if (!session->BeginFrame(views)) continue;
        for (int eye = 0; eye < views.count; ++eye) {
            glBindFramebuffer(GL_FRAMEBUFFER, views.eyes[eye].framebuffer);
            glViewport(0, 0, views.eyes[eye].width, views.eyes[eye].height);
            glClearColor(0.1f, 0.1f, 0.2f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        session->EndFrame(views);
        ++done;
    }
    if (session->lost()) {
        std::fprintf(stderr, "xr_bare_loop: %s\n", session->lostReason().c_str());
        return 1;
    }
    std::printf("bare loop: %s\n", session->timingSummary().c_str());
    // Its GL objects go while the window's context is still there.
    session.reset();
    return 0;
}
