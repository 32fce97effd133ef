/*
 * Draws one frame of a world, either to the window or into framebuffers that a headset supplies.
 * Init has to succeed first, as the drawing calls return at once without it. Render and RenderEyes
 * both take up shader changes, then have DrawCameras turn each enabled camera into a View and pass
 * it to DrawScene. A stereo Render goes through two eye textures that LensPass warps onto the
 * screen, and the canvases follow undistorted. The program in use, the depth-cleared flag and the
 * head-to-eye pointer are shared between these steps, so each is reset where its old value stops
 * being true.
 */
#include "engine/gl/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/stable_insertion_sort.h"
#include "engine/core/world.h"
#include "engine/gl/lens_outline.h"
#include "engine/render/camera.h"
#include "engine/render/render_registry.h"
#include "engine/ui2d/screen.h"

namespace engine::gl {
namespace {
// Upper limit for each side of an eye texture, whatever the window size and texture scale ask for.
constexpr int kMaxEyeSize = 4096;
constexpr int kPurgeEveryFrames = 300;

// The tangent-angle bounds the left eye's image must cover: where the lens sends the rays through
// the edges of the left half of the screen, no wider than the lens's field of view.
void LeftEyeBounds(const ViewerParams& v, Vec2& tanMin, Vec2& tanMax) {
    // A distance of zero or less would break the division below, so 0.039 stands in. LensPass uses
    // the same fallback; the two must agree, or the picture would be drawn for one lens and warped
    // for another.
    const float s2l = v.screenToLensDistance > 0 ? v.screenToLensDistance : 0.039f;
    // Turns an offset on the screen into the tangent of the ray after the lens. With k1 = 0.2 and
    // k2 = 0.1, an undistorted tangent of 0.5 gives 0.5 * (1 + 0.05 + 0.00625), about 0.528. The
    // sign of the offset is kept.
    auto bend = [&](float screenOffset) {
        float t = screenOffset / s2l;
        float r2 = t * t;
        return t * (1 + v.k1 * r2 + v.k2 * r2 * r2);
    };
    // The left lens's centre, measured from the screen's left edge. A screen 0.11 wide with lenses
    // 0.06 apart gives 0.025, so the left half reaches 0.025 to the left of the lens and 0.03 to
    // its right.
    const float lensX = v.screenWidth * 0.5f - v.interLensDistance * 0.5f;
    // The field of view is taken as an angle from the axis to each side. The clamp keeps it below
    // 90 degrees, where the tangent has no bound; 45 degrees gives a limit of 1.
    const float limit = std::tan(glm::radians(std::clamp(v.fieldOfView, 5.0f, 85.0f)));
    tanMin = {std::max(bend(-lensX), -limit), std::max(bend(-v.screenHeight * 0.5f), -limit)};
    tanMax = {std::min(bend(v.screenWidth * 0.5f - lensX), limit),
              std::min(bend(v.screenHeight * 0.5f), limit)};
}
}  // namespace

// fontconfig and the font files need no GL: a renderer made before its window loads them while
// the window and the GL context are being made (the window front end does so).
GlRenderer::GlRenderer() {
    _fonts.BeginLoad();
}

GlRenderer::~GlRenderer() {
    // _ready is set only at the end of Init, so without it there are no eye targets or lens
    // objects to delete, and there may be no context either. Once it is set, the context must
    // still be current here.
    if (!_ready) return;
    for (EyeTarget& e : _eyes) {
        if (e.fbo) glDeleteFramebuffers(1, &e.fbo);
        if (e.color) glDeleteTextures(1, &e.color);
        if (e.depth) glDeleteRenderbuffers(1, &e.depth);
    }
    glDeleteVertexArrays(1, &_lensVao);
    glDeleteBuffers(1, &_lensVbo);
    // The lens program may never have been built; GL ignores a delete of id 0.
    glDeleteProgram(_lens.id);
}

ResourceCounts GlRenderer::resourceCounts() const {
    ResourceCounts c;
    if (!_ready) return c;
    c.textures = static_cast<int64_t>(_resources->textureCount()) + 1 +
                 (_fonts.textureMade() ? 1 : 0) + (_fonts.colorTextureMade() ? 1 : 0);
    // Two buffers per mesh, plus the streaming pair and the lens fan: ten meshes give 23.
    c.buffers = static_cast<int64_t>(_resources->meshCount()) * 2 + 3;
    // A look can hold a program of its own, as the text looks do, or programs under its variant
    // keys, so both are counted. An id of 0 means no program was built.
    auto built = [](const GlShader& look) {
        int64_t n = look.id != 0 ? 1 : 0;
        for (const auto& [key, program] : look.variants) n += program->id != 0 ? 1 : 0;
        return n;
    };
    auto programs = [&](const ShaderMap& map) {
        int64_t n = 0;
        for (const auto& [name, shader] : map)
            n += built(*shader) + (shader->filled ? built(*shader->filled) : 0);
        return n;
    };
    c.programs = programs(_builtinShaders) + programs(_registeredShaders) + built(_textShader) +
                 built(_colorTextShader) + (_lens.id != 0 ? 1 : 0);
    for (const EyeTarget& e : _eyes) {
        c.textures += e.color != 0 ? 1 : 0;
        c.framebuffers += e.fbo != 0 ? 1 : 0;
    }
    return c;
}

// The only step that can report failure comes before the lens buffers and _resources are made, so
// a false return leaves _ready unset and the drawing calls do nothing.
bool GlRenderer::Init(std::string& error) {
    // Only the look everything falls back to is built now; the others, the text look and the
    // lens program are built by the first draw that needs them.
    for (ShaderDefinition& d : BuiltinShaderDefinitions()) {
        auto shader = std::make_unique<GlShader>();
        shader->definition = std::move(d);
        // The map owns each look through a pointer, so the address kept in _unlitShader stays
        // valid when the map grows and rehashes.
        _builtinShaders.emplace(shader->definition.name, std::move(shader));
    }
    _unlitShader = _builtinShaders.at(BuiltinShaders::kUnlit).get();
    // The program is built in a separate entry with a copy of the definition and filed under key 0
    // of the look, the place where variants are kept.
    auto unlit = std::make_unique<GlShader>();
    unlit->definition = _unlitShader->definition;
    unlit->variant = 0;  // its only key
    if (!BuildShader(*unlit, error)) return false;
    _unlitShader->variants.emplace_back(0, std::move(unlit));
    _textShader.definition = TextShaderDefinition();
    _textShader.usesVariants = false;
    _colorTextShader.definition = ColorTextShaderDefinition();
    _colorTextShader.usesVariants = false;
    glGenVertexArrays(1, &_lensVao);
    glGenBuffers(1, &_lensVbo);
    glBindVertexArray(_lensVao);
    glBindBuffer(GL_ARRAY_BUFFER, _lensVbo);
    // Room for as many points as the clip array in LensPass holds. glBufferSubData cannot enlarge
    // a buffer, so the two sizes must change together.
    glBufferData(GL_ARRAY_BUFFER, sizeof(Vec2) * (LensOutline::kPoints + 2), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this moment, so _lensVbo has to be bound
    // before this call.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    _resources = std::make_unique<GlResources>();
    // Under way since the constructor, unless it already ended; text waits for them.
    _fonts.BeginLoad();
    _ready = true;
    return true;
}

void GlRenderer::Render(World& world, int width, int height, const RenderOutput& output) {
    if (!_ready || width <= 0 || height <= 0) return;
    _stats = FrameStats{};
    // Read before SyncShaders, so that GL calls made while taking up shader changes belong to the
    // frame.
    const uint64_t callsBefore = IssuedCalls();
    _current = nullptr;  // programs may have changed outside the renderer
    SyncShaders();
    Screen::SetSize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);

    if (!output.stereo) {
        // Eye -1 selects the camera's own projection; the empty tangent bounds are not read in
        // that case.
        DrawCameras(world, width, height, output, -1, {}, {});
    } else {
        _stats.eyes = 2;
        float scale = output.eyeTextureScale > 0 ? output.eyeTextureScale : 1.0f;
        // A 1920 x 1080 window with a scale of 1.5 gives eye textures of 1440 x 1620. The lower
        // bound of 1 keeps a tiny window or scale from asking for an empty texture.
        int ew = std::clamp(static_cast<int>(std::lround(width * 0.5f * scale)), 1, kMaxEyeSize);
        int eh = std::clamp(static_cast<int>(std::lround(height * scale)), 1, kMaxEyeSize);
        Vec2 tanMin, tanMax;
        LeftEyeBounds(output.viewer, tanMin, tanMax);
        for (int eye = 0; eye < 2; ++eye) {
            // Has to come before the bind below, because EnsureEye leaves framebuffer 0 bound
            // whenever it makes or resizes a target.
            EnsureEye(_eyes[eye], ew, eh);
            glBindFramebuffer(GL_FRAMEBUFFER, _eyes[eye].fbo);
            // The right eye's lens sits mirrored.
            Vec2 lo = eye == 0 ? tanMin : Vec2(-tanMax.x, tanMin.y);
            // Left and right swap places and signs: a left eye covering -0.5 to 0.75 gives a right
            // eye covering -0.75 to 0.5.
            Vec2 hi = eye == 0 ? tanMax : Vec2(-tanMin.x, tanMax.y);
            DrawCameras(world, ew, eh, output, eye, lo, hi);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        LensPass(width, height, output, tanMin, tanMax);
        // LensPass selects its program directly, not through Use, so the remembered program is no
        // longer the bound one.
        _current = nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // The canvases come after the lens pass, so they lie once over the whole window and are not
    // warped.
    DrawCanvases(world, width, height);
    _stats.textLayouts = _textMeshLayouts.madeThisFrame();
    _textMeshLayouts.EndFrame();

    // The counter is raised before the test, so the first purge falls on frame 300, not on the
    // first frame. RenderEyes shares the counter and adds one per call, not per eye.
    if (++_frames % kPurgeEveryFrames == 0) _resources->Purge();
    _stats.glCalls = IssuedCalls() - callsBefore;
}

void GlRenderer::RenderEyes(World& world, const EyeView* eyes, int count) {
    if (!_ready || count <= 0) return;
    _stats = FrameStats{};
    const uint64_t callsBefore = IssuedCalls();
    _current = nullptr;
    SyncShaders();
    _stats.eyes = count;
    // Default settings just to fill the parameter: with _headToEye set, DrawCameras takes the
    // eye's place from that matrix and does not read the eye separation.
    const RenderOutput output;
    for (int i = 0; i < count; ++i) {
        const EyeView& eye = eyes[i];
        if (eye.width <= 0 || eye.height <= 0) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, eye.framebuffer);
        glDisable(GL_SCISSOR_TEST);
        // Points into the caller's array, so it is cleared after the loop. Left set, it would make
        // a later stereo Render use a stale pose in place of the eye separation.
        _headToEye = &eye.headToEye;
        // Views past the second are drawn as right eyes: four views get 0, 1, 1, 1.
        DrawCameras(world, eye.width, eye.height, output, std::min(i, 1), eye.tanMin, eye.tanMax);
    }
    _headToEye = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _stats.textLayouts = _textMeshLayouts.madeThisFrame();
    _textMeshLayouts.EndFrame();
    if (++_frames % kPurgeEveryFrames == 0) _resources->Purge();
    _stats.glCalls = IssuedCalls() - callsBefore;
}

void GlRenderer::DrawCameras(World& world, int width, int height, const RenderOutput& output,
                             int eye, const Vec2& tanMin, const Vec2& tanMax) {
    RenderRegistry& registry = RenderRegistry::For(world);
    // Cameras are few; sort a copy by depth (stable, so equal depths keep enabling order).
    std::vector<Camera*>& cameras = _cameras;
    cameras.clear();
    for (Camera* c : registry.cameras())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    StableInsertionSort(cameras.begin(), cameras.end(),
                        [](Camera* a, Camera* b) { return a->depth < b->depth; });

    glViewport(0, 0, width, height);
    _depthCleared = false;  // what the target's depth holds is from another frame
    // With no camera nothing else would clear the target, and old pixels would show, so it is made
    // black.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    for (Camera* camera : cameras) {
        const Rect& vp = camera->viewport;
        View view;
        view.x = static_cast<int>(std::lround(std::clamp(vp.x, 0.0f, 1.0f) * width));
        view.y = static_cast<int>(std::lround(std::clamp(vp.y, 0.0f, 1.0f) * height));
        view.width =
            std::max(1, static_cast<int>(std::lround(std::clamp(vp.width, 0.0f, 1.0f) * width)));
        // The viewport is given in fractions of the target: 0.5 of 720 pixels is 360. At least one
        // pixel is kept, so the aspect ratio below never divides by zero.
        view.height =
            std::max(1, static_cast<int>(std::lround(std::clamp(vp.height, 0.0f, 1.0f) * height)));
        glViewport(view.x, view.y, view.width, view.height);

        view.view = camera->worldToCameraMatrix();
        view.position = camera->transform().position();
        view.eye = eye;
        float aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
        if (eye < 0) {
            view.proj = camera->ProjectionMatrix(aspect);
        } else {
            // Each eye sits half the eye separation to the side and sees the lens's frustum.
            if (_headToEye) {
                // Matrices apply from the right: the world goes to the head first, then from the
                // head to the eye. The eye's position is then the translation column of the
                // inverse.
                view.view = *_headToEye * view.view;
                view.position = Vec3(glm::inverse(view.view)[3]);
            } else {
                float half = output.viewer.eyeSeparation * 0.5f;
                view.view =
                    glm::translate(Mat4(1), Vec3(eye == 0 ? half : -half, 0, 0)) * view.view;
                // The eye moves the opposite way to the scene. With a separation of 0.064 the left
                // eye's view shifts the world by +0.032, and its position moves by -0.032 along
                // the camera's right.
                view.position += camera->transform().right() * (eye == 0 ? -half : half);
            }
            float n = camera->nearClipPlane, f = camera->farClipPlane;
            // A tangent times the near distance is the frustum's edge on the near plane. The z
            // flip is there because glm::frustum looks down -z while these views look down +z: a
            // point 5 ahead goes in as -5.
            view.proj = glm::frustum(tanMin.x * n, tanMax.x * n, tanMin.y * n, tanMax.y * n, n, f) *
                        glm::scale(Mat4(1), Vec3(1, 1, -1));
        }
        ++_stats.cameras;
        DrawScene(world, *camera, view);
    }
}

void GlRenderer::ClearView(const Camera& camera, const View& view, bool depth) {
    // glClear ignores the viewport, so only the scissor keeps a camera from wiping its neighbours'
    // part of the target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    // glClear also obeys the depth mask, and blended draws leave depth writes off; without this
    // the depth clear would do nothing.
    glDepthMask(GL_TRUE);
    GLbitfield bits = 0;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            const Color& bg = camera.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            bits = GL_COLOR_BUFFER_BIT;
            // Forgetting the earlier clear gives this camera fresh depth, so what a camera before
            // it drew cannot hide its objects. Depth does the same but keeps the colour; Nothing
            // keeps both as they are.
            _depthCleared = false;
            break;
        }
        case CameraClearFlags::Depth:
            _depthCleared = false;
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    // A view that tests no depth leaves it as it is; the next one that does clears it first.
    if (depth && !_depthCleared) {
        bits |= GL_DEPTH_BUFFER_BIT;
        _depthCleared = true;
    }
    if (bits) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::EnsureEye(EyeTarget& eye, int width, int height) {
    if (eye.fbo && eye.width == width && eye.height == height) return;
    // The names are made once; a change of size only gives the same texture and renderbuffer new
    // storage.
    if (!eye.fbo) {
        glGenFramebuffers(1, &eye.fbo);
        glGenTextures(1, &eye.color);
        glGenRenderbuffers(1, &eye.depth);
    }
    glBindTexture(GL_TEXTURE_2D, eye.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, so
    // without this the lens pass could not sample it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, eye.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, eye.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, eye.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, eye.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Warning("the eye texture could not be made; the stereo view stays black");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The size is stored even when the framebuffer is incomplete, so the warning comes once per
    // size and not every frame.
    eye.width = width;
    eye.height = height;
}

void GlRenderer::LensPass(int width, int height, const RenderOutput& output, const Vec2& tanMin,
                          const Vec2& tanMax) {
    const ViewerParams& v = output.viewer;
    if (!EnsureLens()) return;
    // The cameras may have left these on; depth tests, blending or culling could drop or tint
    // parts of the lens fan.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(_lens.id);
    glBindVertexArray(_lensVao);
    glBindBuffer(GL_ARRAY_BUFFER, _lensVbo);
    int half = width / 2;
    const float s2l = v.screenToLensDistance > 0 ? v.screenToLensDistance : 0.039f;
    Vec2 mpp{v.screenWidth / static_cast<float>(width),
             v.screenHeight / static_cast<float>(height)};
    float lensX = v.screenWidth * 0.5f - v.interLensDistance * 0.5f;
    for (int eye = 0; eye < 2; ++eye) {
        int x = eye == 0 ? 0 : half;
        // The right half takes the spare pixel of an odd width: 1281 splits into 640 and 641.
        int w = eye == 0 ? half : width - half;
        glViewport(x, 0, w, height);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _eyes[eye].color);
        glUniform4f(_lens.viewport, static_cast<float>(x), 0, static_cast<float>(w),
                    static_cast<float>(height));
        // Each centre is measured from the left edge of its own half. The right lens lies half the
        // lens distance past the middle of the screen, so that is its whole offset.
        float cx = eye == 0 ? lensX : v.interLensDistance * 0.5f;
        glUniform2f(_lens.lensCenter, cx, v.screenHeight * 0.5f);
        glUniform2f(_lens.metresPerPixel, mpp.x, mpp.y);
        glUniform1f(_lens.screenToLens,
                    v.screenToLensDistance > 0 ? v.screenToLensDistance : 0.039f);
        glUniform2f(_lens.k, v.k1, v.k2);
        Vec2 lo = eye == 0 ? tanMin : Vec2(-tanMax.x, tanMin.y);
        Vec2 hi = eye == 0 ? tanMax : Vec2(-tanMin.x, tanMax.y);
        glUniform2f(_lens.tanMin, lo.x, lo.y);
        glUniform2f(_lens.tanMax, hi.x, hi.y);
        // Only inside the outline: the rim around it stays as the clear left it, black.
        const LensOutline outline = OutlineOf(lo, hi, v.k1, v.k2);
        std::array<Vec2, LensOutline::kPoints + 2> clip;
        int count = 0;
        if (outline.valid) {
            for (const Vec2& t : outline.fan) {
                // A tangent times the lens distance is an offset on the screen; adding the lens
                // centre and dividing by the pixel size gives pixels, then clip space. A centre at
                // 0.025 with pixels of 0.00005 is pixel 500, which in a half 1100 wide lands at
                // about -0.09.
                const Vec2 pixel = (Vec2(cx, v.screenHeight * 0.5f) + t * s2l) / mpp;
                clip[count++] = {pixel.x / static_cast<float>(w) * 2 - 1,
                                 pixel.y / static_cast<float>(height) * 2 - 1};
            }
        } else {
            clip = {};
            // Without a usable outline the fan is the four corners of the eye's half, so the whole
            // half is shaded.
            clip[0] = {-1, -1};
            clip[1] = {1, -1};
            clip[2] = {1, 1};
            clip[3] = {-1, 1};
            count = 4;
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(Vec2) * count),
                        clip.data());
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
        ++_stats.drawCalls;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glViewport(0, 0, width, height);
}

void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (width <= 0 || height <= 0) return;
    // Reads the back buffer, whose contents are undefined after a swap, so the frame has to be
    // read before it is presented.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(rgba.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL hands back the bottom row first. With three rows, output row 0 is copied from row 2, row
    // 1 from itself and row 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row,
                    rgba.data() + static_cast<size_t>(y) * row);
    }
    // The window has no use for alpha; a PNG viewer would show the blend's leftovers.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace engine::gl
