#include "engine/gl/gl_shaders.h"

#include <vector>

#include "engine/gl/shader_names.h"

namespace engine::gl {
namespace {

const char* SCENE_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uMVP;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vWorldPos = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

const char* SCENE_FS = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform int uMode;
uniform vec4 uColor;
uniform float uAlpha;
uniform sampler2D uMainTex;
uniform bool uHasTex;
uniform vec4 uTexST;
uniform float uOverlay;
uniform float uChecked;
uniform vec4 uCheckedColor;
uniform vec4 uFrameColor;
uniform float uFrameWidth;
uniform float uNewFlag;
uniform float uProgress;
uniform vec4 uBackColor;
uniform float uSubAlpha;
uniform float uMask;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform float uReflection;
uniform float uGlossiness;
uniform vec3 uCameraPos;
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform float uLightRange[4];
uniform sampler2D uTexY;
uniform sampler2D uTexU;
uniform sampler2D uTexV;
uniform bool uHasYuv;
uniform vec3 uFill;

const float PI = 3.14159265;

vec4 mainTex(vec2 uv) {
    if (!uHasTex) return vec4(1.0);
    return texture(uMainTex, uv * uTexST.xy + uTexST.zw);
}

// Filled 2D images: keep the part of the rectangle up to the fill amount. 2D draws carry the
// position within their rectangle (0..1) in the normal's x and y.
void applyFill() {
    if (uFill.x < 0.0) return;
    float amount = uFill.y;
    if (amount >= 1.0) return;
    vec2 local = vNormal.xy;
    float t;
    if (uFill.x < 0.5) {
        t = local.x;
    } else if (uFill.x < 1.5) {
        t = local.y;
    } else {
        vec2 d = local - vec2(0.5);
        float a = atan(d.x, d.y);  // 0 at the top, growing clockwise
        if (a < 0.0) a += 2.0 * PI;
        t = a / (2.0 * PI);
        if (uFill.z < 0.5) t = 1.0 - t;
    }
    if (t > amount || amount <= 0.0) discard;
}

vec3 lighting(vec3 albedo) {
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float att = 1.0;
        if (uLightPos[i].w > 0.5) {
            vec3 d = uLightPos[i].xyz - vWorldPos;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float x = clamp(dist / max(uLightRange[i], 1e-4), 0.0, 1.0);
            att = (1.0 - x * x);
        } else {
            l = -uLightDir[i];
        }
        light += uLightColor[i] * max(dot(n, l), 0.0) * att;
    }
    vec3 v = normalize(uCameraPos - vWorldPos);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    vec3 reflection = uAmbient * uReflection * uGlossiness * (0.25 + 0.75 * fresnel);
    return albedo * light + reflection;
}

vec3 yuvToRgb(vec2 uv) {
    float y = texture(uTexY, uv).r;
    float u = texture(uTexU, uv).r - 0.5;
    float v = texture(uTexV, uv).r - 0.5;
    y = (y - 16.0 / 255.0) * (255.0 / 219.0);
    u *= 255.0 / 224.0;
    v *= 255.0 / 224.0;
    return clamp(vec3(y + 1.5748 * v, y - 0.1873 * u - 0.4681 * v, y + 1.8556 * u), 0.0, 1.0);
}

void main() {
    applyFill();
    vec4 base = uColor * vColor;
    vec4 c;
    if (uMode == 7) {  // text: the atlas holds coverage in red
        float cover = texture(uMainTex, vUV).r;
        c = vec4(base.rgb, base.a * cover);
    } else if (uMode == 1) {
        vec4 t = mainTex(vUV) * base;
        c = vec4(lighting(t.rgb) + uEmission, t.a);
    } else if (uMode == 2) {
        c = mainTex(vUV) * base;
        c.rgb = mix(c.rgb, c.rgb * uCheckedColor.rgb, clamp(uChecked, 0.0, 1.0) * 0.6);
        c.rgb += vec3(uOverlay);
    } else if (uMode == 3) {
        float w = uFrameWidth;
        bool inFrame = vUV.x < w || vUV.x > 1.0 - w || vUV.y < w || vUV.y > 1.0 - w;
        if (inFrame) {
            c = vec4(uFrameColor.rgb, uFrameColor.a) * vec4(1.0, 1.0, 1.0, base.a);
        } else {
            vec2 inner = (vUV - vec2(w)) / (1.0 - 2.0 * w);
            c = mainTex(inner) * base;
        }
        // The "new" mark: a corner triangle in the frame colour's complement of warm yellow.
        if (uNewFlag > 0.5 && vUV.x + vUV.y > 1.72) c = vec4(1.0, 0.82, 0.1, base.a);
        c.rgb += vec3(uOverlay);
    } else if (uMode == 4) {
        c = (vUV.x <= uProgress) ? base : uBackColor * vec4(1.0, 1.0, 1.0, base.a);
        c *= mainTex(vUV);
    } else if (uMode == 5) {
        c = mainTex(vUV) * base;
        c.a *= uSubAlpha;
    } else if (uMode == 6) {
        vec4 pic = uHasYuv ? vec4(yuvToRgb(vUV * uTexST.xy + uTexST.zw), 1.0) : mainTex(vUV);
        c = mix(vec4(1.0), pic, clamp(uMask, 0.0, 1.0)) * base;
    } else {
        c = mainTex(vUV) * base;
    }
    c.a *= uAlpha;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

const char* LENS_VS = R"(#version 330 core
const vec2 CORNERS[4] = vec2[](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
void main() { gl_Position = vec4(CORNERS[gl_VertexID], 0.0, 1.0); }
)";

// For each screen pixel: where it sits relative to the lens (tangent of the angle from the lens
// axis), where the lens bends that ray for the eye, and so which pixel of the eye image belongs
// there. What the eye image does not cover stays black, as inside a viewer.
const char* LENS_FS = R"(#version 330 core
uniform sampler2D uEyeTex;
uniform vec4 uViewport;       // x, y, width, height in pixels
uniform vec2 uLensCenter;     // metres from the viewport's lower left corner
uniform vec2 uMetresPerPixel;
uniform float uScreenToLens;
uniform vec2 uK;
uniform vec2 uTanMin;
uniform vec2 uTanMax;
out vec4 fragColor;
void main() {
    vec2 local = (gl_FragCoord.xy - uViewport.xy) * uMetresPerPixel;
    vec2 screenTan = (local - uLensCenter) / uScreenToLens;
    float r2 = dot(screenTan, screenTan);
    vec2 eyeTan = screenTan * (1.0 + uK.x * r2 + uK.y * r2 * r2);
    vec2 uv = (eyeTan - uTanMin) / (uTanMax - uTanMin);
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        fragColor = vec4(texture(uEyeTex, uv).rgb, 1.0);
    }
}
)";

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string("shader compile failed: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("shader link failed: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

bool ModeForShader(std::string_view name, ShaderMode& mode) {
    using namespace ShaderNames;
    struct Entry {
        const char* name;
        ShaderMode mode;
    };
    static const Entry entries[] = {
        {STANDARD, ShaderMode::Lit},
        {STAGE, ShaderMode::Lit},
        {UNLIT, ShaderMode::Unlit},
        {SPRITE, ShaderMode::Unlit},
        {UI, ShaderMode::Unlit},
        {GAZE_BUTTON, ShaderMode::GazeButton},
        {THUMBNAIL, ShaderMode::Thumbnail},
        {PROGRESS_RING, ShaderMode::ProgressRing},
        {DOME, ShaderMode::Dome},
        {VIDEO_SPHERE, ShaderMode::VideoSphere},
    };
    for (const Entry& e : entries) {
        if (name == e.name) {
            mode = e.mode;
            return true;
        }
    }
    return false;
}

bool BuildSceneProgram(SceneProgram& p, std::string& error) {
    p.id = Link(SCENE_VS, SCENE_FS, error);
    if (!p.id) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.mvp = u("uMVP");
    p.model = u("uModel");
    p.normalMat = u("uNormalMat");
    p.mode = u("uMode");
    p.color = u("uColor");
    p.alpha = u("uAlpha");
    p.mainTex = u("uMainTex");
    p.hasTex = u("uHasTex");
    p.texST = u("uTexST");
    p.overlay = u("uOverlay");
    p.checked = u("uChecked");
    p.checkedColor = u("uCheckedColor");
    p.frameColor = u("uFrameColor");
    p.frameWidth = u("uFrameWidth");
    p.newFlag = u("uNewFlag");
    p.progress = u("uProgress");
    p.backColor = u("uBackColor");
    p.subAlpha = u("uSubAlpha");
    p.mask = u("uMask");
    p.emission = u("uEmission");
    p.ambient = u("uAmbient");
    p.reflection = u("uReflection");
    p.glossiness = u("uGlossiness");
    p.cameraPos = u("uCameraPos");
    p.lightCount = u("uLightCount");
    p.lightPos = u("uLightPos");
    p.lightDir = u("uLightDir");
    p.lightColor = u("uLightColor");
    p.lightRange = u("uLightRange");
    p.texY = u("uTexY");
    p.texU = u("uTexU");
    p.texV = u("uTexV");
    p.hasYuv = u("uHasYuv");
    p.fill = u("uFill");
    glUseProgram(p.id);
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.texY, 1);
    glUniform1i(p.texU, 2);
    glUniform1i(p.texV, 3);
    return true;
}

bool BuildLensProgram(LensProgram& p, std::string& error) {
    p.id = Link(LENS_VS, LENS_FS, error);
    if (!p.id) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.eyeTex = u("uEyeTex");
    p.viewport = u("uViewport");
    p.lensCenter = u("uLensCenter");
    p.metresPerPixel = u("uMetresPerPixel");
    p.screenToLens = u("uScreenToLens");
    p.k = u("uK");
    p.tanMin = u("uTanMin");
    p.tanMax = u("uTanMax");
    glUseProgram(p.id);
    glUniform1i(p.eyeTex, 0);
    return true;
}

}  // namespace engine::gl
