#pragma once
// A window and renderer for rendering tests, and pixel sampling of what was drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/gl/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/sdl_frontend/gl_window.h"
#include "support/test_support.h"

namespace gltest {

struct Pixel {
    int r, g, b;
};

class GlTest : public sctest::WorldTest {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

  protected:
    void SetUp() override;
    void TearDown() override;

    // Renders the world once (mono unless told) and reads the picture back.
    void Draw(const engine::RenderOutput& output = {});
    Pixel At(int x, int yFromTop) const;
    // Where a world point lands through the main camera, in pixels from the top left.
    engine::Vec2 ToPixel(const engine::Vec3& world) const;
    Pixel AtWorld(const engine::Vec3& world) const;
    // Pixels in the box (centre, half sizes) that differ from colour by more than tolerance.
    int CountDifferent(engine::Vec2 centre, int halfW, int halfH, Pixel colour,
                       int tolerance) const;

    std::unique_ptr<engine::sdl::GlWindow> window;
    std::unique_ptr<engine::gl::GlRenderer> renderer;
    std::vector<uint8_t> pixels;
};

// A scene with a camera on a known background colour and a dim ambient light.
class SceneTest : public GlTest {
  public:
    static constexpr Pixel kBackground{26, 51, 77};  // (0.1, 0.2, 0.3)

  protected:
    void SetUp() override;
    engine::MeshRenderer* Mesh(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                               engine::Vec3 at, std::shared_ptr<engine::Material> material);

    engine::Camera* camera = nullptr;
};

// Channels equal within tolerance (0..255).
::testing::AssertionResult Near(Pixel got, Pixel want, int tolerance = 12);

}  // namespace gltest
