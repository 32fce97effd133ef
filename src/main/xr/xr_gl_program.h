#pragma once
// A small GL program of this folder's own (the movie's conversion into its swapchain), drawn over
// its whole target as one triangle: the vertex stage places it from gl_VertexID, so no buffers.
#include <string>

#include "engine/gl/gl_calls.h"

namespace xr {

class GlProgram {
  public:
    ~GlProgram();
    // Builds the program once; false with error (the compiler's log) when it does not build.
    bool Build(const char* name, const char* fragmentSource, std::string& error);
    bool built() const { return _program != 0; }
    GLuint id() const { return _program; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
    // Binds the program and draws the triangle over the viewport.
    void Draw() const;

  private:
    GLuint _program = 0;
    GLuint _vao = 0;
};

}  // namespace xr
