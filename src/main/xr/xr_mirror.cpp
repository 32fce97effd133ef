/*
 * Draws the headset's view into the window in one pass: a fragment shader crops the eye's picture
 * to the window's shape and, where a movie texture is given, fills in the movie behind it by
 * turning each pixel's ray into a longitude and latitude. Draw clears instead when it has no eye
 * picture to sample, and otherwise calls Prepare, which builds the program on first use and keeps
 * its uniform locations. A sampler object governs how both textures are read, and its setup
 * decides whether the shader must encode to sRGB itself.
 */
#include "main/xr/xr_mirror.h"

#include <glm/gtc/type_ptr.hpp>

namespace xr {

namespace {

// vUV over the window; the eye's image spans the tangents tanMin..tanMax of its field of view.
// The movie's picture: longitude from -z (0.5 ahead, growing to the right), latitude from the
// top; its rows go up in the image. The eye's colours are weighted by their alpha already.
const char* MIRROR = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uEye;
uniform sampler2D uMovie;
uniform vec2 uCropMin;
uniform vec2 uCropSize;
uniform vec2 uTanMin;
uniform vec2 uTanSize;
uniform mat3 uMovieFromEye;
uniform int uHasMovie;
uniform int uStereo;
uniform int uHalf;
uniform int uEncode;
const float PI = 3.14159265358979;
vec3 Encode(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}
vec3 Movie(vec2 eyeUV) {
    vec3 d = uMovieFromEye * vec3(uTanMin + eyeUV * uTanSize, -1.0);
    float lon = atan(d.x, -d.z) / (2.0 * PI) + 0.5;
    float lat = acos(clamp(d.y / length(d), -1.0, 1.0)) / PI;
    if (uHalf == 1) {
        lon = (lon - 0.25) * 2.0;
        if (lon < 0.0 || lon > 1.0) return vec3(0.0);
    }
    vec2 st = vec2(lon, 1.0 - lat);
    if (uStereo == 1) st.y = 0.5 + st.y * 0.5;
    if (uStereo == 2) st.x *= 0.5;
    return texture(uMovie, st).rgb;
}
void main() {
    vec2 eyeUV = uCropMin + vUV * uCropSize;
    vec4 eye = texture(uEye, eyeUV);
    vec3 c = eye.rgb;
    if (uHasMovie == 1) c += (1.0 - eye.a) * Movie(eyeUV);
    fragColor = vec4(uEncode == 1 ? Encode(c) : c, 1.0);
}
)";

}  // namespace

Mirror::~Mirror() {
    // Nothing is made before the first successful Prepare, so a mirror that never drew has no
    // sampler to delete; one that did needs its GL context current here.
    if (_sampler) glDeleteSamplers(1, &_sampler);
}

bool Mirror::Prepare(std::string& error) {
    if (_program.built()) return true;
    if (!_program.Build("the headset's mirror", MIRROR, error)) return false;
    const GLuint p = _program.id();
    glUseProgram(p);
    // Texture units 0 and 1 are fixed here and must match the units Draw binds; glUniform1i acts
    // on the program in use, hence the glUseProgram around it.
    glUniform1i(glGetUniformLocation(p, "uEye"), 0);
    glUniform1i(glGetUniformLocation(p, "uMovie"), 1);
    glUseProgram(0);
    _cropMin = _program.Uniform("uCropMin");
    _cropSize = _program.Uniform("uCropSize");
    _tanMin = _program.Uniform("uTanMin");
    _tanSize = _program.Uniform("uTanSize");
    _movieFromEye = _program.Uniform("uMovieFromEye");
    _movie = _program.Uniform("uHasMovie");
    _stereo = _program.Uniform("uStereo");
    _half = _program.Uniform("uHalf");
    _encodeAt = _program.Uniform("uEncode");
    // The images hold display-ready values in sRGB storage: read them as stored where the
    // driver allows, so nothing is decoded and encoded again per pixel.
    glGenSamplers(1, &_sampler);
    glSamplerParameteri(_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode")) {
        glSamplerParameteri(_sampler, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    } else {
        // Reads now return linear values for sRGB images, so the shader's Encode has to bring the
        // finished colour back before it reaches the window.
        _encode = true;
    }
    return true;
}

bool Mirror::Draw(const MirrorSource& source, int width, int height, std::string& error) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    if (!source.eyeTexture || source.eyeWidth <= 0 || source.eyeHeight <= 0 || width <= 0 ||
        height <= 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }
    if (!Prepare(error)) return false;
    // The middle of the eye's picture at the window's shape.
    float cw = 1, ch = 1;
    // The crop keeps one side whole and trims the other about the centre. A 1000x1000 eye in a
    // 1920x1080 window gives 1 against 1.778, so ch is 0.5625 and the crop starts at 0.219 of the
    // height.
    const double window = static_cast<double>(width) / height;
    const double eye = static_cast<double>(source.eyeWidth) / source.eyeHeight;
    if (eye > window) {
        cw = static_cast<float>(window / eye);
    } else {
        ch = static_cast<float>(eye / window);
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glUseProgram(_program.id());
    glUniform2f(_cropMin, (1 - cw) / 2, (1 - ch) / 2);
    glUniform2f(_cropSize, cw, ch);
    // The field of view need not be symmetric: with tangents from -1.2 to 1.0 the size is 2.2, and
    // the picture's centre looks along -0.1.
    glUniform2f(_tanMin, source.tanMin.x, source.tanMin.y);
    glUniform2f(_tanSize, source.tanMax.x - source.tanMin.x, source.tanMax.y - source.tanMin.y);
    const glm::mat3 turn(source.movieFromEye);
    glUniformMatrix3fv(_movieFromEye, 1, GL_FALSE, glm::value_ptr(turn));
    glUniform1i(_movie, source.movieTexture ? 1 : 0);
    glUniform1i(_stereo, source.movie.stereo);
    glUniform1i(_half, source.movie.half ? 1 : 0);
    glUniform1i(_encodeAt, _encode ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.eyeTexture);
    glBindSampler(0, _sampler);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, source.movieTexture);
    glBindSampler(1, _sampler);
    _program.Draw();
    // A bound sampler object overrides the texture's own settings for its unit, so leaving it
    // would change how later draws read theirs.
    glBindSampler(1, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace xr
