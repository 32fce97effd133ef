// The limit a movie player's frame can reach on this renderer: one window, one full-window
// triangle pair sampling the movie's Y, U and V planes with the same YUV to RGB conversion as
// the video look, the planes uploaded when a new picture is due and decoded by FFmpeg with the
// player's decoder settings (frame and slice threads, up to 8), and nothing else. In stereo the
// quad is drawn into two eye textures at the rig's scale 2 and the engine's own lens pass puts
// them on the window. bench_app.sh runs it in the same window as the application's player and
// prints the player's frame cost against it.
//   player_limit MOVIE FRAMES [mono|stereo]
// Prints "limit frame cost: N frames, per frame X ms CPU, Y ms wall" (process CPU, all threads).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/gl/gl_calls.h"
#include "engine/gl/gl_shaders.h"
#include "engine/gl/lens_outline.h"
#include "engine/sdl_frontend/gl_window.h"
#include "engine/vr/vr_display.h"

namespace {

// Measures the least work a movie frame costs here, so a real player's cost can be set against it.
// The movie is opened and one picture decoded before the window exists, because the plane textures
// take their size from that picture. Each loop pass then decodes up to the movie's clock, hands
// over a picture only if it changed, draws it straight to the window or through two eye textures
// and the lens pass, swaps and sleeps. Movie::frame is the shared state: Next overwrites it and
// the upload reads it, so both stay on this thread in that order.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
out vec2 vUV;
void main() { vUV = vec2(aPos.x * 0.5 + 0.5, 0.5 - aPos.y * 0.5); gl_Position = vec4(aPos, 0.0, 1.0); }
)";
// The video look's conversion (BT.709, limited range), nothing else.
const char* kFs = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uY, uU, uV;
void main() {
    float y = (texture(uY, vUV).r - 16.0 / 255.0) * (255.0 / 219.0);
    float u = (texture(uU, vUV).r - 0.5) * (255.0 / 224.0);
    float v = (texture(uV, vUV).r - 0.5) * (255.0 / 224.0);
    fragColor = vec4(clamp(vec3(y + 1.5748 * v, y - 0.1873 * u - 0.4681 * v, y + 1.8556 * u), 0.0, 1.0), 1.0);
}
)";

// The shaders can be deleted straight after linking: GL only marks an attached shader for deletion
// and keeps it until the program goes. The caller owns the returned program name.
GLuint Program(const char* vs, const char* fs) {
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// User plus system time summed over the whole process, so decoder threads count too: two threads
// busy for 10 ms each add 20 ms. CPU time per frame can therefore exceed wall time. Only
// differences between two calls are used.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The demuxer, the decoder and one reused packet and frame. The frame holds the latest picture
// only until the following Next, because avcodec_receive_frame releases its old contents first.
struct Movie {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    double fps = 30;

    bool Open(const char* path) {
        if (avformat_open_input(&format, path, nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return false;
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        // hardware_concurrency may return 0 when the count is unknown, and the clamp lifts that to
        // 1; 4 stays 4 and 16 becomes 8. Thread count and type must be set before avcodec_open2,
        // which starts the threads.
        codec->thread_count =
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        // A container may leave the average rate unset (0/0); the default of 30 then stays. A rate
        // of 30000/1001 gives about 29.97.
        AVRational rate = format->streams[stream]->avg_frame_rate;
        if (rate.num > 0 && rate.den > 0) fps = av_q2d(rate);
        return avcodec_open2(codec, decoder, nullptr) >= 0;
    }
    // The next picture, from the start again after the last.
    bool Next() {
        // Asks the decoder first, since it may still hold finished pictures, and feeds it a packet
        // only when it has none to give. With frame threads several packets can go in before the
        // first picture comes out. The cap on passes ends the search with false on a file that
        // yields no picture.
        for (int tries = 0; tries < 100000; ++tries) {
            if (avcodec_receive_frame(codec, frame) == 0) return true;
            int r = av_read_frame(format, packet);
            if (r < 0) {
                // At the end of the file a null packet starts draining, which releases the
                // pictures the frame threads still hold, one per call of Next. Once none is left,
                // the file is rewound; the flush is needed because a drained decoder takes no new
                // packets without it.
                avcodec_send_packet(codec, nullptr);
                if (avcodec_receive_frame(codec, frame) == 0) return true;
                av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(codec);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
            // av_read_frame hands over a reference with each packet, so packets of other streams,
            // such as audio, must be released as well.
            av_packet_unref(packet);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: player_limit MOVIE FRAMES [mono|stereo]\n");
        return 2;
    }
    // atoi gives 0 for text that is no number; the minimum of 1 keeps the divisions at the end
    // defined.
    const int frames = std::max(1, std::atoi(argv[2]));
    const bool stereo = argc > 3 && std::string(argv[3]) == "stereo";
    Movie movie;
    // The pixel format is read from a decoded frame, hence the Next before the test. The rest of
    // the program relies on three 8-bit planes with chroma halved both ways.
    if (!movie.Open(argv[1]) || !movie.Next() || movie.frame->format != AV_PIX_FMT_YUV420P) {
        std::fprintf(stderr, "player_limit: %s is not a 4:2:0 movie FFmpeg decodes\n", argv[1]);
        return 1;
    }
    engine::sdl::GlWindow window;
    std::string error;
    if (!window.Open({}, error)) {
        std::fprintf(stderr, "player_limit: %s\n", error.c_str());
        return 1;
    }
    int width = 0, height = 0;
    window.DrawableSize(width, height);

    GLuint program = Program(kVs, kFs);
    glUseProgram(program);
    const char* names[3] = {"uY", "uU", "uV"};
    GLuint planes[3];
    glGenTextures(3, planes);
    for (int i = 0; i < 3; ++i) {
        // glUniform1i writes to the program in use, so glUseProgram has to come first. Plane i is
        // read from texture unit i.
        glUniform1i(glGetUniformLocation(program, names[i]), i);
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, planes[i]);
        // Chroma sizes round up for odd pictures: a width of 1921 has 961 chroma samples per row.
        const int w = i == 0 ? movie.frame->width : (movie.frame->width + 1) / 2;
        const int h = i == 0 ? movie.frame->height : (movie.frame->height + 1) / 2;
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, w, h);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    auto upload = [&] {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            // FFmpeg pads its rows, so the row length is the stride, not the width: a 1920-wide
            // plane with a linesize of 1984 skips 64 bytes per row. GL counts this in pixels,
            // which equals bytes for one-byte texels. Alignment 1 keeps GL from rounding the
            // stride up.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, movie.frame->linesize[i]);
            const int w = i == 0 ? movie.frame->width : (movie.frame->width + 1) / 2;
            const int h = i == 0 ? movie.frame->height : (movie.frame->height + 1) / 2;
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE,
                            movie.frame->data[i]);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    };
    upload();

    GLuint vao, vbo;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // A four-vertex strip. The vertex shader flips vertically: the top left corner (-1, 1) gets
    // texture coordinate (0, 0), where the picture's first row lies.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // Stereo: two eye targets at scale 2 and the engine's lens pass with its outline.
    engine::gl::LensProgram lens;
    GLuint eyeFbo[2] = {}, eyeTex[2] = {};
    GLuint lensVao = 0, lensVbo = 0;
    const engine::ViewerParams viewer;
    // Each eye covers half the window's width, so twice that is the full width, while the height
    // doubles: a 1920 by 1080 window gives 1920 by 2160 per eye. Both sides are capped at 4096.
    const int eyeW = std::min(4096, width), eyeH = std::min(4096, height * 2);
    if (stereo) {
        if (!engine::gl::BuildLensProgram(lens, error)) {
            std::fprintf(stderr, "player_limit: %s\n", error.c_str());
            return 1;
        }
        glGenFramebuffers(2, eyeFbo);
        glGenTextures(2, eyeTex);
        for (int e = 0; e < 2; ++e) {
            glBindTexture(GL_TEXTURE_2D, eyeTex[e]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, eyeW, eyeH, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            // Only level 0 exists, and GL's default minifying filter expects mipmaps; without this
            // setting the texture would be incomplete and could not be sampled properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, eyeFbo[e]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, eyeTex[e],
                                   0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGenVertexArrays(1, &lensVao);
        glGenBuffers(1, &lensVbo);
        glBindVertexArray(lensVao);
        glBindBuffer(GL_ARRAY_BUFFER, lensVbo);
        // Reserves space only; lensPass fills it anew for each eye. The outline's fan must fit in
        // kPoints + 2 vertices, the size of the clip array there too.
        glBufferData(GL_ARRAY_BUFFER, sizeof(engine::Vec2) * (engine::gl::LensOutline::kPoints + 2),
                     nullptr, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(engine::Vec2), nullptr);
    }

    // Sets program, textures and vertex array on every call, because lensPass leaves its own
    // program and vertex array current and an eye texture on unit 0.
    auto drawQuad = [&] {
        glUseProgram(program);
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, planes[i]);
        }
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    };
    auto lensPass = [&] {
        // The same bounds and outline as the renderer's lens pass for the default viewer.
        const float s2l = viewer.screenToLensDistance;
        // Turns a distance on the screen from the lens axis, in metres, into the tangent seen
        // through the lens. The sign is kept; at m equal to s2l the result is 1 + k1 + k2.
        auto bend = [&](float m) {
            float t = m / s2l, r2 = t * t;
            return t * (1 + viewer.k1 * r2 + viewer.k2 * r2 * r2);
        };
        // Distance of the left lens from the screen's left edge. With a screen 0.11 wide and
        // lenses 0.06 apart it is 0.025, leaving 0.03 to the middle.
        const float lensX = viewer.screenWidth * 0.5f - viewer.interLensDistance * 0.5f;
        const float limit = std::tan(viewer.fieldOfView * 3.14159265f / 180.0f);
        // The left eye's bounds as tangents: on each side, whichever is nearer the axis, the
        // screen's edge or the field of view.
        const engine::Vec2 lo{std::max(bend(-lensX), -limit),
                              std::max(bend(-viewer.screenHeight * 0.5f), -limit)};
        const engine::Vec2 hi{std::min(bend(viewer.screenWidth * 0.5f - lensX), limit),
                              std::min(bend(viewer.screenHeight * 0.5f), limit)};
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(lens.id);
        glBindVertexArray(lensVao);
        glBindBuffer(GL_ARRAY_BUFFER, lensVbo);
        const int half = width / 2;
        const engine::Vec2 mpp{viewer.screenWidth / width, viewer.screenHeight / height};
        for (int e = 0; e < 2; ++e) {
            // The right half takes the odd pixel: a width of 1921 splits into 960 and 961.
            const int x = e == 0 ? 0 : half, w = e == 0 ? half : width - half;
            glViewport(x, 0, w, height);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, eyeTex[e]);
            const float cx = e == 0 ? lensX : viewer.interLensDistance * 0.5f;
            glUniform4f(lens.viewport, static_cast<float>(x), 0, static_cast<float>(w),
                        static_cast<float>(height));
            glUniform2f(lens.lensCenter, cx, viewer.screenHeight * 0.5f);
            glUniform2f(lens.metresPerPixel, mpp.x, mpp.y);
            glUniform1f(lens.screenToLens, s2l);
            glUniform2f(lens.k, viewer.k1, viewer.k2);
            // The right eye mirrors the left, so the x bounds swap and change sign: -0.8 to 0.9
            // becomes -0.9 to 0.8.
            const engine::Vec2 l = e == 0 ? lo : engine::Vec2(-hi.x, lo.y);
            const engine::Vec2 h = e == 0 ? hi : engine::Vec2(-lo.x, hi.y);
            glUniform2f(lens.tanMin, l.x, l.y);
            glUniform2f(lens.tanMax, h.x, h.y);
            const engine::gl::LensOutline outline =
                engine::gl::OutlineOf(l, h, viewer.k1, viewer.k2);
            engine::Vec2 clip[engine::gl::LensOutline::kPoints + 2];
            int n = 0;
            // Tangent times s2l gives metres from the lens centre; adding the centre and dividing
            // by metres per pixel gives pixels within this half, then clip coordinates. Pixel 480
            // of 960 lands at 0.
            for (const engine::Vec2& t : outline.fan) {
                const engine::Vec2 p =
                    (engine::Vec2(cx, viewer.screenHeight * 0.5f) + t * s2l) / mpp;
                clip[n++] = {p.x / w * 2 - 1, p.y / height * 2 - 1};
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(engine::Vec2) * n),
                            clip);
            glDrawArrays(GL_TRIANGLE_FAN, 0, n);
        }
    };

    // Frames at the window's 60 per second (sleeping where the swap does not wait, as the
    // application's loop does); a new picture goes up when the movie's clock passes it.
    const auto frameTime = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    int shown = 0;
    double cpu0 = 0, wall0 = 0;
    auto wallNow = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const int warmup = 30;
    for (int f = 0; f < warmup + frames; ++f) {
        // Sampled at the start of frame 30, so exactly the requested number of frames is measured
        // and start-up cost stays out.
        if (f == warmup) {
            cpu0 = CpuSeconds();
            wall0 = wallNow();
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        // The movie's clock follows the frame number, not real time, so a slow run decodes the
        // same pictures as a fast one. At 24 fps frame 5 makes picture 2 due; at 120 fps two
        // pictures fall due per frame, and only the later one is uploaded.
        const int due = static_cast<int>(f / 60.0 * movie.fps);
        const int before = shown;
        while (shown < due) {
            if (!movie.Next()) break;
            ++shown;
        }
        if (shown != before) upload();
        if (!stereo) {
            glViewport(0, 0, width, height);
            drawQuad();
        } else {
            for (int e = 0; e < 2; ++e) {
                glBindFramebuffer(GL_FRAMEBUFFER, eyeFbo[e]);
                glViewport(0, 0, eyeW, eyeH);
                drawQuad();
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            lensPass();
        }
        window.Swap();
        // The deadline advances by a fixed step, so a late frame shortens the following sleep
        // instead of shifting the schedule.
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    // Wall time includes the sleep, so it stays near 16.667 ms while frames keep pace; CPU time
    // does not. For example, 3 s of CPU over 600 frames prints 5.000 ms.
    const double cpu = CpuSeconds() - cpu0, wall = wallNow() - wall0;
    std::printf("limit frame cost: %d frames, per frame %.3f ms CPU, %.3f ms wall\n", frames,
                cpu / frames * 1000, wall / frames * 1000);
    return 0;
}
