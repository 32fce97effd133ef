#pragma once
// The window's mirror of the headset: the middle of the left eye's view at the window's shape.
// Where the movie went to the runtime as a layer of its own, the mirror looks it up for each
// pixel along the eye's ray and puts the eye's picture (the gaze interface) over it, as the
// runtime's compositor does; otherwise it shows the eye's picture alone. One draw that samples
// the images where they are, with no copy or read back.
#include <string>

#include "main/xr/xr_gl_program.h"
#include "main/xr/xr_session.h"

namespace xr {

class Mirror {
  public:
    ~Mirror();
    // Draws into the window's framebuffer (width x height); clears it when there is no eye
    // picture. False with error when the program does not build.
    bool Draw(const MirrorSource& source, int width, int height, std::string& error);

  private:
    bool Prepare(std::string& error);

    GlProgram _program;
    GLuint _sampler = 0;
    bool _encode = false;  // sRGB images are decoded when read: encode again
    GLint _cropMin = -1, _cropSize = -1, _tanMin = -1, _tanSize = -1, _movieFromEye = -1;
    GLint _movie = -1, _stereo = -1, _half = -1, _encodeAt = -1;
};

}  // namespace xr
