#pragma once
// The movie's picture for its own layer: the decoder's Y, U and V planes turned into display
// ready colours (BT.709, limited range, as the video look reads them), weighted by the sphere's
// tint, into the framebuffer of the movie's swapchain image. Drawn once per new picture (or new
// tint), not per frame.
#include <string>

#include "engine/render/color.h"
#include "main/xr/xr_gl_program.h"

namespace xr {

class MoviePicture {
  public:
    // planes: the GL textures of Y, U and V. False with error when the program does not build.
    bool Draw(unsigned framebuffer, int width, int height, const unsigned planes[3],
              const engine::Color& tint, std::string& error);

  private:
    GlProgram _program;
    GLint _tint = -1;
};

}  // namespace xr
