#include "app/art/app_shaders.h"

#include <utility>

#include "engine/render/shader_library.h"

namespace Services {
namespace {

using engine::ShaderDefinition;
using engine::ShaderProperty;

// The bodies of the looks: each defines Shade(base), base being "_Color" x tint x vertex colour.
const char* kUnlitBody = R"(
vec4 Shade(vec4 base) { return MainTex(vUV) * base; }
)";

// Beside the plain lit look: a highlight of each light ("_Specular", "_Shininess") and a
// showroom reflection (dark floor, bright band at the horizon) for paint and glass, and
// "_EmissionColor" through "_EmissionMap" when it has one. The diffuse light and the highlight
// share one walk over the lights: the floor and the turntable fill much of the view, so every
// fragment's work counts on a software rasteriser. "_Specular" and the emission map's presence
// pick programs, so matte parts skip the highlight and the reflection altogether.
const char* kStageBody = R"(
vec4 Shade(vec4 base) {
    vec4 t = MainTex(vUV) * base;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorldPos);
    bool specular = _Specular_On;
    vec3 light = uAmbient;
    vec3 shine = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float att = 1.0;
        if (uLightPos[i].w > 0.5) {
            vec3 d = uLightPos[i].xyz - vWorldPos;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float x = clamp(dist / max(uLightRange[i], 1e-4), 0.0, 1.0);
            att = 1.0 - x * x;
        } else {
            l = -uLightDir[i];
        }
        light += uLightColor[i] * max(dot(n, l), 0.0) * att;
        if (specular) {
            vec3 h = normalize(l + v);
            shine += uLightColor[i] * pow(max(dot(n, h), 0.0), _Shininess) * att;
        }
    }
    float rim = 1.0 - max(dot(n, v), 0.0);
    float rim2 = rim * rim;
    vec3 c = t.rgb * light + uAmbient * uReflection * _Glossiness * (0.25 + 0.75 * rim2 * rim);
    if (specular) {
        vec3 r = reflect(-v, n);
        float fresnel = 0.2 + 0.8 * rim2 * rim2;
        vec3 room = mix(vec3(0.015, 0.02, 0.04), vec3(0.34, 0.38, 0.48),
                        smoothstep(-0.05, 0.12, r.y) * (1.0 - smoothstep(0.12, 0.7, r.y)));
        room += vec3(0.05, 0.06, 0.1) * smoothstep(0.3, 1.0, r.y);
        c += _Specular * (shine + room * fresnel * uReflection);
    }
    vec3 glow = _EmissionColor.rgb;
    if (_EmissionMap_Bound) glow *= texture(_EmissionMap, vUV).rgb;
    return vec4(c + glow, t.a);
}
)";

const char* kGazeButtonBody = R"(
vec4 Shade(vec4 base) {
    vec4 c = MainTex(vUV) * base;
    c.rgb = mix(c.rgb, c.rgb * _CheckedColor.rgb, clamp(_Checked, 0.0, 1.0) * 0.6);
    c.rgb += vec3(_Overlay);
    return c;
}
)";

const char* kThumbnailBody = R"(
vec4 Shade(vec4 base) {
    float w = clamp(_FrameWidth, 0.0, 0.45);
    bool inFrame = vUV.x < w || vUV.x > 1.0 - w || vUV.y < w || vUV.y > 1.0 - w;
    vec4 c;
    if (inFrame) {
        c = vec4(_FrameColor.rgb, _FrameColor.a * base.a);
    } else {
        vec2 inner = (vUV - vec2(w)) / (1.0 - 2.0 * w);
        c = MainTex(inner) * base;
    }
    // The "new" mark: a warm yellow triangle in the upper right corner.
    if (_NewFlag > 0.5 && vUV.x + vUV.y > 1.72) c = vec4(1.0, 0.82, 0.1, base.a);
    c.rgb += vec3(_Overlay);
    return c;
}
)";

const char* kProgressRingBody = R"(
vec4 Shade(vec4 base) {
    vec4 c = (vUV.x <= _Progress) ? base : _BackColor * vec4(1.0, 1.0, 1.0, base.a);
    return c * MainTex(vUV);
}
)";

const char* kDomeBody = R"(
vec4 Shade(vec4 base) {
    vec4 c = MainTex(vUV) * base;
    c.a *= _SubAlpha;
    return c;
}
)";

// The planes go up as the decoder gives them: Y and either U and V or interleaved UV. A stereo
// movie ("_Layout" 1 top-bottom, 2 side-by-side) gives each eye its own half, the left eye's on
// top or on the left; a mono view shows the left eye's. The planes bound, the layout and the
// projection pick programs: each draw samples its three planes (or two) and runs one
// projection's arithmetic, nothing else. "_MainTex"'s offset and scale turn the decoder's rows
// upright first, so v = 0 is the picture's top row.
//
// "_Projection" 0 reads the mesh's own picture coordinates: a full panorama on the sphere, or a
// film on its curved screen. The others compute the picture coordinate from the direction of
// the fragment seen from the sphere's centre, in the sphere's frame (x right, y up, z ahead), so
// turning the sphere turns the picture: 1 the front half sphere (behind stays dark), 2 one
// fisheye lens of "_Fov" degrees looking ahead, 3 two lenses back to back (the back one in the
// left half), 4 cube faces 3x2 (right, left, up / down, front, back), 5 the same in a row, 6 the
// equi-angular cube (left, front, right / down, back, up, the bottom row turned a quarter, with
// two pixels of margin at the picture's sides and around each row). Cube faces are read a
// texel inside their edges (half a texel of the half-size colour planes), so a neighbouring face
// never bleeds in.
const char* kVideoSphereBody = R"(
in vec3 vLocalPos;

// The mesh's own position: the sphere is centred on its origin, so this is the direction in its
// frame. Turning the world position into that frame per fragment cost the software rasteriser
// more than the lens arithmetic. Not normalised: every use below takes ratios or angles.
vec3 SphereDirection() { return vLocalPos; }

// atan on -1..1 within 2e-6 radians (a 40th of a pixel of an 8K picture), for less than the
// library's atan costs a software rasteriser.
float AtanUnit(float x) {
    float x2 = x * x;
    return x * (0.99997726 + x2 * (-0.33262347 + x2 * (0.19354346 + x2 * (-0.11643287 +
                x2 * (0.05265332 + x2 * -0.01172120)))));
}
vec2 AtanUnit(vec2 x) {
    vec2 x2 = x * x;
    return x * (0.99997726 + x2 * (-0.33262347 + x2 * (0.19354346 + x2 * (-0.11643287 +
                x2 * (0.05265332 + x2 * -0.01172120)))));
}

// An equidistant lens looking along +z: the picture's circle fills the unit square.
vec2 Lens(vec3 d, float fov, out bool inside) {
    float len = length(d.xy);
    float az = abs(d.z);
    // The angle from ahead, 0..pi, by the octant of (len, z).
    float angle = AtanUnit(min(len, az) / max(max(len, az), 1e-20));
    angle = len > az ? PI * 0.5 - angle : angle;
    angle = d.z < 0.0 ? PI - angle : angle;
    float r = angle * (360.0 / PI) / fov;
    inside = r <= 1.0;
    vec2 across = d.xy * (r / max(len, 1e-9));
    return vec2(0.5 + 0.5 * across.x, 0.5 - 0.5 * across.y);
}

// The cube face the direction meets (0 right, 1 left, 2 up, 3 down, 4 front, 5 back) and the
// point on it, -1..1 across (right) and down. Selects, not branches: a software rasteriser
// would run every branch anyway.
vec2 CubeFace(vec3 d, out float face) {
    vec3 a = abs(d);
    bool xMajor = a.x >= a.y && a.x >= a.z;
    bool yMajor = !xMajor && a.y >= a.z;
    float m = xMajor ? a.x : (yMajor ? a.y : a.z);
    vec2 t = xMajor ? vec2(d.x > 0.0 ? -d.z : d.z, -d.y)
                    : (yMajor ? vec2(d.x, d.y > 0.0 ? d.z : -d.z) : vec2(d.z > 0.0 ? d.x : -d.x, -d.y));
    face = xMajor ? (d.x > 0.0 ? 0.0 : 1.0) : (yMajor ? (d.y > 0.0 ? 2.0 : 3.0) : (d.z > 0.0 ? 4.0 : 5.0));
    return t / m;
}

// The picture coordinate (0..1 over one eye's picture, v down) for this fragment; false where
// the movie shows nothing.
bool Picture(out vec2 uv, vec2 eyeTexels) {
    if (_Projection < 0.5) {
        uv = clamp(MainTexUV(vUV), 0.0, 1.0);
        return true;
    }
    if (_Projection < 1.5) {
        // The front half of the sphere's own panorama coordinates.
        uv = MainTexUV(vUV);
        uv.x = (uv.x - 0.25) * 2.0;
        return uv.x >= 0.0 && uv.x <= 1.0;
    }
    vec3 d = SphereDirection();
    if (_Projection < 2.5) {
        bool inside;
        uv = Lens(d, _Fov, inside);
        return inside;
    }
    if (_Projection < 3.5) {
        bool inside;
        bool back = d.z < 0.0;
        vec2 lens = Lens(back ? vec3(-d.x, d.y, -d.z) : d, _Fov, inside);
        uv = vec2((back ? 0.0 : 0.5) + lens.x * 0.5, lens.y);
        return inside;
    }
    float face;
    vec2 t = CubeFace(d, face);
    vec2 cells = _Projection > 4.5 && _Projection < 5.5 ? vec2(6.0, 1.0) : vec2(3.0, 2.0);
    vec2 inset = cells / max(eyeTexels, vec2(1.0));
    if (_Projection > 5.5) {
        vec2 f = 0.5 + (2.0 / PI) * AtanUnit(t);
        // Left, front, right on top; down, back, up below, each turned a quarter.
        bool bottom = face == 2.0 || face == 3.0 || face == 5.0;
        float column = face == 1.0 || face == 3.0 ? 0.0 : (face == 4.0 || face == 5.0 ? 1.0 : 2.0);
        f = bottom ? (face == 5.0 ? vec2(1.0 - f.y, f.x) : vec2(f.y, 1.0 - f.x)) : f;
        f = clamp(f, inset, 1.0 - inset);
        // Two pixels of margin at the picture's left and right edges and around each row.
        vec2 pad = 2.0 / max(eyeTexels, vec2(1.0));
        uv = vec2(pad.x + (column + f.x) * (1.0 - 2.0 * pad.x) / 3.0,
                  (bottom ? 0.5 : 0.0) + pad.y + f.y * (0.5 - 2.0 * pad.y));
        return true;
    }
    vec2 f = clamp(0.5 + 0.5 * t, inset, 1.0 - inset);
    vec2 cell = cells.y > 1.5 ? vec2(face < 3.0 ? face : face - 3.0, face < 3.0 ? 0.0 : 1.0) : vec2(face, 0.0);
    uv = (cell + f) / cells;
    return true;
}

vec4 Shade(vec4 base) {
    vec2 eyeTexels = _TexY_Bound ? vec2(textureSize(_TexY, 0)) : vec2(1.0);
    if (_Layout > 0.5 && _Layout < 1.5) eyeTexels.y *= 0.5;
    if (_Layout > 1.5) eyeTexels.x *= 0.5;
    vec2 uv;
    if (!Picture(uv, eyeTexels)) return vec4(0.0, 0.0, 0.0, 1.0) * base;
    float eyeHalf = uEye.y > 0.5 ? uEye.x * 0.5 : 0.0;
    if (_Layout > 0.5 && _Layout < 1.5) uv.y = uv.y * 0.5 + eyeHalf;
    if (_Layout > 1.5) uv.x = uv.x * 0.5 + eyeHalf;
    vec4 pic;
    if (_TexY_Bound && _TexUV_Bound) {
        vec2 c = texture(_TexUV, uv).rg;
        pic = vec4(YuvToRgb(texture(_TexY, uv).r, c.x, c.y), 1.0);
    } else if (_TexY_Bound && _TexU_Bound && _TexV_Bound) {
        pic = vec4(YuvToRgb(texture(_TexY, uv).r, texture(_TexU, uv).r, texture(_TexV, uv).r), 1.0);
    } else {
        pic = MainTex(vUV);
    }
    return mix(vec4(1.0), pic, clamp(_Mask, 0.0, 1.0)) * base;
}
)";

ShaderDefinition Look(const char* name, const char* body, std::vector<ShaderProperty> props = {}) {
    ShaderDefinition d;
    d.name = name;
    d.source = body;
    d.properties = std::move(props);
    return d;
}

}  // namespace

void RegisterShaders() {
    using engine::Color;
    using engine::ShaderLibrary;
    ShaderDefinition unlit = Look(ShaderNames::kUnlit, kUnlitBody);
    unlit.fillsWhenOpaque = true;  // the camera filter faded to black hides the scene
    ShaderLibrary::Register(std::move(unlit));
    ShaderDefinition stage = Look(
        ShaderNames::kStage, kStageBody,
        {ShaderProperty::Float("_Glossiness", 0.5f),
         ShaderProperty::Colour("_EmissionColor", Color::black).WithKeyword("_EMISSION"),
         ShaderProperty::Texture("_EmissionMap"), ShaderProperty::Float("_Specular", 0).AsSwitch(),
         ShaderProperty::Float("_Shininess", 48)});
    stage.fillsWhenOpaque = true;
    ShaderLibrary::Register(std::move(stage));
    ShaderLibrary::Register(
        Look(ShaderNames::kGazeButton, kGazeButtonBody,
             {ShaderProperty::Float("_Overlay", 0), ShaderProperty::Float("_Checked", 0),
              ShaderProperty::Colour("_CheckedColor", Color(0.45f, 0.75f, 1.0f, 1))}));
    ShaderLibrary::Register(
        Look(ShaderNames::kThumbnail, kThumbnailBody,
             {ShaderProperty::Colour("_FrameColor", Color::white),
              ShaderProperty::Float("_FrameWidth", 0.04f), ShaderProperty::Float("_NewFlag", 0),
              ShaderProperty::Float("_Overlay", 0)}));
    ShaderDefinition ring = Look(ShaderNames::kProgressRing, kProgressRingBody,
                                 {ShaderProperty::Float("_Progress", 0),
                                  ShaderProperty::Colour("_BackColor", Color(1, 1, 1, 0.2f))});
    ring.alwaysBlends = true;  // the unfilled rest is faint
    ShaderLibrary::Register(std::move(ring));
    ShaderDefinition dome =
        Look(ShaderNames::kDome, kDomeBody, {ShaderProperty::Float("_SubAlpha", 1)});
    dome.opacityFloats = {"_SubAlpha"};  // the dome's twinkle fades it through "_SubAlpha" alone
    ShaderLibrary::Register(std::move(dome));
    ShaderDefinition video = Look(
        ShaderNames::kVideoSphere, kVideoSphereBody,
        {ShaderProperty::Texture("_TexY"), ShaderProperty::Texture("_TexU"),
         ShaderProperty::Texture("_TexV"), ShaderProperty::Texture("_TexUV"),
         ShaderProperty::Float("_Mask", 1), ShaderProperty::Float("_Layout", 0).AsSteps(3),
         ShaderProperty::Float("_Projection", 0).AsSteps(7), ShaderProperty::Float("_Fov", 180)});
    video.fillsWhenOpaque = true;  // the planes carry no alpha
    ShaderLibrary::Register(std::move(video));
}

}  // namespace Services
