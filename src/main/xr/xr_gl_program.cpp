/*
 * Builds a GL program from a caller's fragment shader and a fixed vertex shader, then draws it
 * over the whole viewport. Build must succeed before Draw, and both need the GL context current,
 * as does the destructor. Failures come back as text led by the caller's name for the program,
 * with nothing kept, so Build can be tried again.
 */
#include "main/xr/xr_gl_program.h"

#include <vector>

namespace xr {

namespace {

// One triangle covering the viewport; vUV is 0..1 across it, origin lower left.
const char* kVertex = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so an empty log still reads as an empty string.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
    if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool GlProgram::Build(const char* name, const char* fragmentSource, std::string& error) {
    // Once built, later calls return at once and ignore their source.
    if (_program) return true;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex, error);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = std::string(name) + ": " + error;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(name) + ": " + log;
        glDeleteProgram(p);
        return false;
    }
    _program = p;
    glGenVertexArrays(1, &_vao);
    return true;
}

void GlProgram::Draw() const {
    glUseProgram(_program);
    glBindVertexArray(_vao);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), and clipping leaves the full
    // viewport. The core profile needs a vertex array bound even without attributes.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace xr
