/*
 * Paints a picture's index into its brightness and reads it back from one centre pixel, so the two
 * formulas must change together.
 */
#include "grey_movies.h"

#include <cmath>

#include "tools/movie_encoder.h"

namespace videotest {

bool MakeGreyMovie(const std::string& path, int pictures, int fps, int toneHz, std::string& error) {
    demo::MovieSettings settings{64, 32, fps, pictures};
    settings.toneHz = toneHz;
    return demo::EncodeMovie(
        path, settings,
        [](int index, demo::Image& frame) {
            // Index 20 gives 250; 21 would give 262, which wraps to 6 in a byte.
            auto v = static_cast<uint8_t>(10 + 12 * index);
            frame.FillRect(0, 0, frame.width(), frame.height(), {v, v, v});
        },
        error);
}

int FrameIndex(const engine::video::Picture& p) {
    int y = p.plane[0][(p.height / 2) * p.stride[0] + p.width / 2];
    double grey = (y - 16) * 255.0 / 219.0;  // limited-range luma back to the painted grey
    return static_cast<int>(std::lround((grey - 10) / 12.0));
}

}  // namespace videotest
