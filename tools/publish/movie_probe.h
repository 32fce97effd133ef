#pragma once
// Opens a movie through the player's own movie module, so what is accepted here is what the
// application's decoder plays: the same decoders, the same projection and stereo detection.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/media_module.h"

namespace publish {

struct MovieProbe {
    engine::video::VideoInfo info;
    // The picture at the asked time (or the first one when the movie is shorter).
    std::shared_ptr<engine::video::Picture> picture;
    std::string error;  // why the file was refused; empty when it plays

    bool ok() const { return error.empty(); }
};

// Decodes the first picture of the file, then, when pictureAtSeconds is past it, the picture at
// that time. Safe to call from several threads at once.
MovieProbe ProbeMovie(const std::string& path, double pictureAtSeconds);

// "3840x1920, 60.0 s, 360 (equirectangular), top-bottom stereo, sound" and the like.
std::string Describe(const engine::video::VideoInfo& info);

// The player's own decision (engine/video/movie_layout.h) without the file's name: anything but
// a flat film goes on the sphere.
bool ShownOnTheSphere(const engine::video::VideoInfo& info);

}  // namespace publish
