/*
 * Converts three video planes to RGB in a fragment shader and writes the result, times a tint,
 * over a whole framebuffer. The program is built at the first Draw and kept; later calls only bind
 * the planes, set the tint and draw.
 */
#include "main/xr/xr_movie_picture.h"

namespace xr {

namespace {

// The planes' rows are top-down as the decoder gives them; the image's rows go up, so the
// picture's top row lands in the image's last.
const char* kConvert = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uY;
uniform sampler2D uU;
uniform sampler2D uV;
uniform vec4 uTint;
void main() {
    vec2 uv = vec2(vUV.x, 1.0 - vUV.y);
    float y = (texture(uY, uv).r - 16.0 / 255.0) * (255.0 / 219.0);
    float u = (texture(uU, uv).r - 0.5) * (255.0 / 224.0);
    float v = (texture(uV, uv).r - 0.5) * (255.0 / 224.0);
    vec3 rgb = clamp(vec3(y + 1.5748 * v, y - 0.1873 * u - 0.4681 * v, y + 1.8556 * u), 0.0, 1.0);
    fragColor = vec4(rgb * uTint.rgb, 1.0);
}
)";

}  // namespace

// Limited range luma is stretched to the full one: a Y byte of 235 gives (235 - 16) / 219 = 1, and
// 16 gives 0. The tint's alpha is passed but does not affect the output, which is opaque.
bool MoviePicture::Draw(unsigned framebuffer, int width, int height, const unsigned planes[3],
                        const engine::Color& tint, std::string& error) {
    if (!_program.built()) {
        if (!_program.Build("the movie's conversion", kConvert, error)) return false;
        glUseProgram(_program.id());
        glUniform1i(_program.Uniform("uY"), 0);
        glUniform1i(_program.Uniform("uU"), 1);
        glUniform1i(_program.Uniform("uV"), 2);
        _tint = _program.Uniform("uTint");
        glUseProgram(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, planes[i]);
    }
    glUseProgram(_program.id());
    glUniform4f(_tint, tint.r, tint.g, tint.b, tint.a);
    _program.Draw();
    // Runs downwards so that texture unit 0 is the active one afterwards.
    for (int i = 2; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace xr
