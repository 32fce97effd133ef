#pragma once
// Pictures made in code for the views: rounded rectangles with a light edge, the night backdrop
// with its soft light, and the floor's pool of light. Smooth edges come from coverage, so the
// shapes stay clean when scaled. Each call makes a new texture.
#include <memory>

#include "engine/render/color.h"
#include "engine/render/texture2d.h"

namespace Art {

// A w x h picture: a rounded rectangle of fill with an edge line of edgePixels in edge colour,
// transparent outside. radius in pixels.
std::shared_ptr<engine::Texture2D> RoundedRect(int width, int height, float radius,
                                               const engine::Color& fill, const engine::Color& edge,
                                               float edgePixels);

// The splash backdrop: night blue with a wide soft glow above the middle and darker corners.
std::shared_ptr<engine::Texture2D> NightBackdrop(int width, int height);

// The far wall of the showroom: floor colour at the foot, rising into the night, with a faint
// band of spilled light just above the floor, so the horizon has no seam.
std::shared_ptr<engine::Texture2D> ShowroomWall(int width, int height);

// A round pool of light, opaque in the middle and fading to transparent at the rim.
std::shared_ptr<engine::Texture2D> LightPool(int size, const engine::Color& centre,
                                             const engine::Color& rim);

// One opaque colour.
std::shared_ptr<engine::Texture2D> Solid(const engine::Color& colour);

}  // namespace Art
