#pragma once
// A hash of everything the renderer's drawing reads (cameras, renderers, their materials,
// meshes, textures and text, lights, the scene's lighting, the registered looks, the 2D
// canvases) without drawing anything. Two frames with the same signature draw the same pixels,
// so a window can leave the second undrawn and keep showing the first. Reading the values rather
// than counting changes matters: the application sets many properties to the value they already
// hold every frame.
#include <cstdint>
#include <vector>

namespace engine {
class World;
class Canvas;
}  // namespace engine

namespace engine::gl {

class PictureSignature {
  public:
    // The world's picture as drawn now (the caller adds what the window itself decides: its size,
    // the output, the fonts' readiness). Allocates nothing once its lists have grown.
    uint64_t Of(World& world);

  private:
    std::vector<Canvas*> _canvases;
};

}  // namespace engine::gl
