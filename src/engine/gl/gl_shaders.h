#pragma once
// The GLSL programs: one scene program whose mode picks the material's look (so a frame switches
// programs rarely), and the lens pass. Uniform locations are looked up once.
#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace engine::gl {

// Scene program modes, chosen from the material's shader name.
enum class ShaderMode : int {
    Unlit = 0,
    Lit = 1,
    GazeButton = 2,
    Thumbnail = 3,
    ProgressRing = 4,
    Dome = 5,
    VideoSphere = 6,
    Text = 7,
};

// False when the name is not one of ours.
bool ModeForShader(std::string_view shaderName, ShaderMode& mode);

constexpr int MAX_LIGHTS = 4;

struct SceneProgram {
    GLuint id = 0;
    GLint mvp = -1, model = -1, normalMat = -1, mode = -1;
    GLint color = -1, alpha = -1, mainTex = -1, hasTex = -1, texST = -1;
    GLint overlay = -1, checked = -1, checkedColor = -1, frameColor = -1, frameWidth = -1,
          newFlag = -1;
    GLint progress = -1, backColor = -1, subAlpha = -1, mask = -1, emission = -1;
    GLint ambient = -1, reflection = -1, glossiness = -1, cameraPos = -1;
    GLint lightCount = -1, lightPos = -1, lightDir = -1, lightColor = -1, lightRange = -1;
    GLint texY = -1, texU = -1, texV = -1, hasYuv = -1;
    GLint fill = -1;  // x: method (-1 none, 0 h, 1 v, 2 radial), y: amount, z: clockwise
};

struct LensProgram {
    GLuint id = 0;
    GLint eyeTex = -1, viewport = -1, lensCenter = -1, metresPerPixel = -1, screenToLens = -1,
          k = -1, tanMin = -1, tanMax = -1;
};

bool BuildSceneProgram(SceneProgram& p, std::string& error);
bool BuildLensProgram(LensProgram& p, std::string& error);

}  // namespace engine::gl
