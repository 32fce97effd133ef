/*
 * Assembles GLSL text, links it into programs and looks up their uniforms. A scene program is one
 * fixed vertex shader plus a fragment shader glued from a version line, a prelude, declarations
 * generated from the look's properties, the look's Shade body and one of three main functions. A
 * variant of 0 or more is a key whose digits turn properties into constants; a negative one leaves
 * them as uniforms. BuildShader runs this path, while the lens program is built from fixed text.
 * Failures come back as false with a message in the error string, and the GL context must be
 * current.
 */
#include "engine/gl/gl_shaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::gl {
namespace {

// The input locations must agree with SetupVertexLayout. Filled 2D draws carry their 0..1 position
// in the normal, which still passes through uNormalMat here, so that matrix has to leave it
// unchanged for them.
const char* kSceneVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uMVP;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vWorldPos;
// The mesh's own position, for looks that work in the object's frame; the linker drops it from
// every program whose fragments do not read it.
out vec3 vLocalPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vWorldPos = (uModel * vec4(aPos, 1.0)).xyz;
    vLocalPos = aPos;
    vNormal = uNormalMat * aNormal;
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMVP * vec4(aPos, 1.0);
}
)";

// Everything a look's Shade body may use; the body and the declarations of its properties follow.
// `uHasTex` (a uniform, or a constant of the program's key) comes first.
const char* kSceneFsVersion = "#version 330 core\n";
// uFill.x picks the fill: negative none, 0 along x, 1 along y, 2 radial; y is the amount and z the
// radial direction. For a radial fill, the middle of the right edge has d = (0.5, 0), an angle of
// PI / 2 and t = 0.25, so an amount of 0.3 keeps it; with z at 0, t becomes 0.75 and it is
// discarded. A light with w above 0.5 has a position and fades as 1 - x * x, 0.75 at half its
// range; others have only a direction. uLightCount must not exceed 4, the size of the arrays.
const char* kSceneFsPrelude = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform float uAlpha;
uniform sampler2D uMainTex;
uniform vec4 uTexST;
uniform vec3 uAmbient;
uniform float uReflection;
uniform vec3 uCameraPos;
// x: the eye being drawn (0 left, 1 right); y: 1 while drawing a stereo pair, 0 in mono.
uniform vec2 uEye;
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform float uLightRange[4];
uniform vec3 uFill;

const float PI = 3.14159265;

vec2 MainTexUV(vec2 uv) { return uv * uTexST.xy + uTexST.zw; }

vec4 MainTex(vec2 uv) {
    if (!uHasTex) return vec4(1.0);
    return texture(uMainTex, MainTexUV(uv));
}

// Filled 2D images: keep the part of the rectangle up to the fill amount. 2D draws carry the
// position within their rectangle (0..1) in the normal's x and y.
void ApplyFill() {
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

vec3 Lighting(vec3 albedo, float glossiness) {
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
    vec3 reflection = uAmbient * uReflection * glossiness * (0.25 + 0.75 * fresnel);
    return albedo * light + reflection;
}

// Video planes as decoders give them: BT.709, limited range, chroma centred on 0.5.
vec3 YuvToRgb(float y, float u, float v) {
    y = (y - 16.0 / 255.0) * (255.0 / 219.0);
    u = (u - 0.5) * (255.0 / 224.0);
    v = (v - 0.5) * (255.0 / 224.0);
    return clamp(vec3(y + 1.5748 * v, y - 0.1873 * u - 0.4681 * v, y + 1.8556 * u), 0.0, 1.0);
}
)";

// Discarding keeps nearly invisible fragments from writing depth as well as colour. The limit lies
// below 1/255, about 0.0039, so the faintest 8-bit alpha step still draws.
const char* kSceneFsMain = R"(
void main() {
    vec4 c = Shade(uColor * vColor);
    c.a *= uAlpha;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Has no discard, so each fragment is written whatever its alpha, and the GPU is free to test
// depth before shading. Chosen by the kSolidVariant bit of the key.
const char* kSolidFsMain = R"(
void main() {
    vec4 c = Shade(uColor * vColor);
    c.a *= uAlpha;
    fragColor = c;
}
)";

// The fill test runs first, so fragments outside the filled part are dropped whatever colour Shade
// gives.
const char* kFilledFsMain = R"(
void main() {
    ApplyFill();
    vec4 c = Shade(uColor * vColor);
    c.a *= uAlpha;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Without a picture MainTex gives white, which leaves the plain base colour.
const char* kUnlitBody = R"(
vec4 Shade(vec4 base) { return MainTex(vUV) * base; }
)";

// _Glossiness and _EmissionColor are declared from the definition's properties, so the names there
// and here must stay the same. Emission is added after the lighting and shows in the dark too;
// alpha passes through unlit.
const char* kStandardBody = R"(
vec4 Shade(vec4 base) {
    vec4 t = MainTex(vUV) * base;
    return vec4(Lighting(t.rgb, _Glossiness) + _EmissionColor.rgb, t.a);
}
)";

// Glyph coverage sits in the red channel and scales only the alpha. The texture is read at vUV
// directly, so uTexST has no effect on text.
const char* kTextBody = R"(
vec4 Shade(vec4 base) { return vec4(base.rgb, base.a * texture(uMainTex, vUV).r); }
)";

// The texture's colour is premultiplied by its alpha, and dividing undoes that: (0.25, 0, 0) at
// alpha 0.5 becomes (0.5, 0, 0). Alpha 0 is caught to avoid dividing by zero. Only the alpha of
// the base colour counts; its rgb is ignored.
const char* kColorTextBody = R"(
vec4 Shade(vec4 base) {
    vec4 t = texture(uMainTex, vUV);
    return vec4(t.a > 0.0 ? t.rgb / t.a : vec3(0.0), t.a * base.a);
}
)";

// The outline the lens shows its eye image in (LensOutline), in clip space of the eye's half.
const char* kLensVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";

// For each screen pixel: where it sits relative to the lens (tangent of the angle from the lens
// axis), where the lens bends that ray for the eye, and so which pixel of the eye image belongs
// there. What the eye image does not cover stays black, as inside a viewer: the outline leaves
// out nearly all of it (the clear made it black), the test here the thin margin along it.
const char* kLensFs = R"(#version 330 core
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

// Returns 0 on failure with the driver's log in error; on success error is left as it was.
GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed character, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string("shader compile failed: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with error set. Each way out frees the shader objects
// made so far.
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
    // An attached shader is only marked for deletion and goes away with the program, so both can
    // be released before the link result is known.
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

// Needs the context current when a program was built; a shader that never linked has id 0 and
// makes no GL call.
GlShader::~GlShader() {
    if (id) glDeleteProgram(id);
}

// Gives the looks selected by name. The two text looks are not among them and come from their own
// functions below.
std::vector<ShaderDefinition> BuiltinShaderDefinitions() {
    std::vector<ShaderDefinition> out;
    ShaderDefinition standard;
    standard.name = BuiltinShaders::kStandard;
    standard.source = kStandardBody;
    standard.properties = {
        ShaderProperty::Float("_Glossiness", 0.5f),
        ShaderProperty::Colour("_EmissionColor", Color::black).WithKeyword("_EMISSION"),
    };
    standard.fillsWhenOpaque = true;
    out.push_back(std::move(standard));
    // The three names share one body but get separate definitions, so each can be looked up by its
    // own name.
    for (const char* name : {BuiltinShaders::kUnlit, BuiltinShaders::kSprite, BuiltinShaders::UI}) {
        ShaderDefinition unlit;
        unlit.name = name;
        unlit.source = kUnlitBody;
        unlit.fillsWhenOpaque = true;
        out.push_back(std::move(unlit));
    }
    return out;
}

// Has no properties, so a keyed variant of it consumes no digits. fillsWhenOpaque keeps its
// default: glyph coverage leaves gaps even when the colour is opaque.
ShaderDefinition TextShaderDefinition() {
    ShaderDefinition text;
    text.name = "text";
    text.source = kTextBody;
    return text;
}

ShaderDefinition ColorTextShaderDefinition() {
    ShaderDefinition text;
    text.name = "colour text";
    text.source = kColorTextBody;
    return text;
}

// Rounds a property value to a digit from 0 to steps - 1, which therefore fits its radix in the
// variant key. With 4 steps, 0.4 gives 0, 1.6 gives 2 and 7 gives 3.
uint32_t StepOf(float value, int steps) {
    if (steps <= 1 || !(value > 0)) return 0;  // NaN too
    // The cap at 1e6 comes before the rounding, so a huge or infinite value cannot overflow
    // lround.
    return static_cast<uint32_t>(std::min(std::lround(std::min(value, 1e6f)), long(steps - 1)));
}

namespace {

const char* Bool(bool b) {
    return b ? "true" : "false";
}

// The declarations of the look's properties; with a key, what picks programs is a constant.
std::string Declarations(const GlShader& s) {
    const bool keyed = s.variant >= 0;
    // The solid bit only selects the main function; left in, it would corrupt the digits read
    // below.
    uint32_t key = keyed ? static_cast<uint32_t>(s.variant) & ~kSolidVariant : 0;
    // Takes the lowest mixed-radix digit off the key, so whoever builds a key must put the first
    // property's digit lowest and follow the order of the calls below. For a switching float with
    // 3 steps and then a texture, key 11 reads as 11 % 3 = 2, 3 % 2 = 1 and 1 % 2 = 1: value 2.0,
    // _On true, _Bound true.
    auto digit = [&](uint32_t radix) {
        uint32_t d = key % radix;
        key /= radix;
        return d;
    };
    std::string out;
    // A draw without a picture binds a white one, so a keyed program always samples it: one
    // texture read, where a branch on a uniform would run both sides anyway.
    out += keyed ? "const bool uHasTex = true;\n" : "uniform bool uHasTex;\n";
    for (const ShaderProperty& p : s.definition.properties) {
        switch (p.type) {
            case ShaderProperty::Type::Float:
                // A float without steps stays a uniform even in a keyed program and uses up no
                // digit.
                if (keyed && p.steps > 0) {
                    out +=
                        "const float " + p.name + " = " + std::to_string(digit(p.steps)) + ".0;\n";
                } else {
                    out += "uniform float " + p.name + ";\n";
                }
                if (p.switches) {
                    // In GLSL 3.30 a const cannot be initialised from a uniform, so the unkeyed
                    // program gets a macro that tests the value where it is used.
                    out += keyed ? "const bool " + p.name + "_On = " + Bool(digit(2) != 0) + ";\n"
                                 : "#define " + p.name + "_On (" + p.name + " != 0.0)\n";
                }
                break;
            case ShaderProperty::Type::Color:
                out += "uniform vec4 " + p.name + ";\n";
                break;
            case ShaderProperty::Type::Texture:
                out += "uniform sampler2D " + p.name + ";\n";
                out += keyed ? "const bool " + p.name + "_Bound = " + Bool(digit(2) != 0) + ";\n"
                             : "uniform bool " + p.name + "_Bound;\n";
                break;
        }
    }
    return out;
}

}  // namespace

// The definition, variant and withFill must be set beforehand. On failure s.id is 0 and the
// locations are not touched.
bool BuildShader(GlShader& s, std::string& error) {
    const ShaderDefinition& d = s.definition;
    std::string declarations = Declarations(s);
    // uHasTex first: the prelude's MainTex reads it.
    const size_t hasTexEnd = declarations.find('\n') + 1;
    std::string fs = kSceneFsVersion;
    fs += declarations.substr(0, hasTexEnd);
    fs += kSceneFsPrelude;
    fs += declarations.substr(hasTexEnd);
    // Restarts line counting, so line numbers in a compile error refer to the look's own source
    // and not to the glued text.
    fs += "#line 1\n";
    fs += d.source;
    const bool solid = s.variant >= 0 && (static_cast<uint32_t>(s.variant) & kSolidVariant);
    // A fill wins over the solid bit, because it has to discard.
    fs += s.withFill ? kFilledFsMain : solid ? kSolidFsMain : kSceneFsMain;
    s.id = Link(kSceneVs, fs.c_str(), error);
    if (!s.id) return false;
    // Gives -1 for a uniform the linker dropped or that became a constant, as uHasTex does in a
    // keyed program; GL ignores values set at -1.
    auto u = [&](const std::string& n) { return glGetUniformLocation(s.id, n.c_str()); };
    s.mvp = u("uMVP");
    s.model = u("uModel");
    s.normalMat = u("uNormalMat");
    s.color = u("uColor");
    s.alpha = u("uAlpha");
    s.hasTex = u("uHasTex");
    s.texST = u("uTexST");
    s.fill = u("uFill");
    s.ambient = u("uAmbient");
    s.reflection = u("uReflection");
    s.cameraPos = u("uCameraPos");
    s.eye = u("uEye");
    s.lightCount = u("uLightCount");
    s.lightPos = u("uLightPos");
    s.lightDir = u("uLightDir");
    s.lightColor = u("uLightColor");
    s.lightRange = u("uLightRange");
    // glUniform1i writes to the program in use, so this must come first. The sampler units are
    // stored in the program and need no setting per draw.
    glUseProgram(s.id);
    glUniform1i(u("uMainTex"), 0);
    s.locations.clear();
    s.boundFlags.clear();
    s.units.clear();
    // Unit 0 belongs to uMainTex, so the look's own textures start at 1.
    int unit = 1;
    // Fills three lists that run parallel to the properties, with -1 where a property has no
    // texture: a float followed by two textures gives units -1, 1, 2.
    for (const ShaderProperty& p : d.properties) {
        s.locations.push_back(u(p.name));
        if (p.type == ShaderProperty::Type::Texture) {
            s.boundFlags.push_back(u(p.name + "_Bound"));
            s.units.push_back(unit);
            glUniform1i(s.locations.back(), unit);
            ++unit;
        } else {
            s.boundFlags.push_back(-1);
            s.units.push_back(-1);
        }
    }
    glUseProgram(0);
    return true;
}

// Unlike BuildShader, this leaves its program in use on success, so later draws must select their
// own.
bool BuildLensProgram(LensProgram& p, std::string& error) {
    p.id = Link(kLensVs, kLensFs, error);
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
