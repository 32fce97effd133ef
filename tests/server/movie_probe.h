#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace servertest {

// What FFmpeg's libraries find in a movie file, with its first and last pictures as RGB.
struct MovieProbe {
    bool opened = false;
    std::string error;
    std::string codec;
    int width = 0;
    int height = 0;
    double seconds = 0;
    // The spherical-video metadata: an equirectangular projection, and the top-bottom layout.
    bool equirectangular = false;
    bool topBottom = false;
    int decodedFrames = 0;
    std::vector<std::uint8_t> firstFrame;  // RGB24, width * height * 3 bytes; empty if undecodable
    std::vector<std::uint8_t> lastFrame;

    // 0xRRGGBB of the first frame at a point given as longitude and latitude in degrees
    // (longitude 0 at the centre column, positive to the right).
    std::uint32_t ColourAt(double longitude, double latitude) const;
};

MovieProbe ProbeMovie(const std::filesystem::path& file);

}  // namespace servertest
