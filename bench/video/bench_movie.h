#pragma once
// The playback and memory benchmarks' 3840 x 1920 movie with a sound track, made with FFmpeg's
// encoder (ultrafast) on the first run and kept in the temporary folder, so that later runs
// measure at once. The encoder writes beside the file and renames it into place, so a run cut
// short never leaves a half file to be reused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/movie_encoder.h"

namespace bench {

inline int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// Empty, with a message on stderr, when the movie cannot be made.
inline std::string UhdMovie(int seconds, int framesPerSecond = 30, int toneHz = 440,
                            int width = 3840, int height = 1920) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "sc-bench-video";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string size =
        width == 3840 && height == 1920 ? "" : std::to_string(width) + "x" + std::to_string(height);
    fs::path file =
        dir / ("uhd" + size + "-" + std::to_string(seconds) + "s-" +
               std::to_string(framesPerSecond) + "fps-" + std::to_string(toneHz) + "hz-v1.mp4");
    if (fs::is_regular_file(file, ec)) return file.string();
    std::fprintf(stderr, "making %s (%d s, once)...\n", file.c_str(), seconds);
    demo::MovieSettings settings{width, height, framesPerSecond, seconds * framesPerSecond};
    settings.toneHz = toneHz;
    std::string error;
    // Blocks that move every frame, so every picture costs the decoder real work.
    bool ok = demo::EncodeMovie(
        file, settings,
        [](int index, demo::Image& frame) {
            for (int y = 0; y < frame.height(); y += 16) {
                for (int x = 0; x < frame.width(); x += 16) {
                    auto v = static_cast<uint8_t>((x * 7 + y * 13 + index * 29) ^ (x * y >> 7));
                    frame.FillRect(x, y, 16, 16,
                                   {v, static_cast<uint8_t>(v * 3), static_cast<uint8_t>(255 - v)});
                }
            }
        },
        error);
    if (!ok) {
        std::fprintf(stderr, "cannot make the movie: %s\n", error.c_str());
        return {};
    }
    return file.string();
}

// The three load averages of /proc/loadavg, for the report.
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

}  // namespace bench
