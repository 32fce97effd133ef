#pragma once
// Movies whose picture i is a flat grey of 10 + 12 i (up to picture 20), so the luma of a picture
// tells which one is on show.
#include <string>

#include "engine/video/media_module.h"

namespace videotest {

// Writes the movie at path (with a tone when toneHz is above 0); false, with error, on failure.
bool MakeGreyMovie(const std::string& path, int pictures, int fps, int toneHz, std::string& error);

// The index of the picture on show, from its centre luma.
int FrameIndex(const engine::video::Picture& p);

}  // namespace videotest
