#pragma once
// Finds the 360 player's movie in the world, for the runtime to show as a layer of its own: the
// player's media and the sphere that shows it, when the movie is an equirectangular one (all of
// the sphere or its front half; mono, top-bottom or side-by-side) with a picture on show. Looked
// up anew each frame (no pointers kept across frames), without allocating.
#include <cstdint>
#include <memory>

#include "engine/render/color.h"
#include "main/xr/xr_session.h"

namespace engine {
class World;
class MediaPlayer;
class Renderer;
class Texture2D;
}  // namespace engine

namespace xr {

struct MovieSource {
    engine::MediaPlayer* player = nullptr;
    engine::Renderer* sphere = nullptr;
    MovieLayer layer;
    // What the picture is drawn from: changes of either mean a new picture to draw.
    uint64_t serial = 0;
    engine::Color tint{1, 1, 1, 1};
    int width = 0, height = 0;
};

// False when no such movie is on show (the flat screen, other projections, no picture yet).
bool FindMovie(engine::World& world, MovieSource& out);

}  // namespace xr
