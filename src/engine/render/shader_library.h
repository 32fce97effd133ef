#pragma once
// The looks a material can ask for by shader name (Material::shader()). The renderer brings its
// own: "Standard" (lit), "Sprites/Default", "UI/Default" and "Unlit/Texture" (picture x colour x
// alpha). The application registers the rest at start-up, as data: a name, the body of a
// fragment program and the material properties it reads. No GL here: the GL side builds one
// program per definition, again whenever a definition changes.
//
// A program's body defines `vec4 Shade(vec4 base)`: base is the material's "_Color" times the
// renderer's tint and the vertex colour; the result's alpha is then scaled by "_Alpha" (1 when
// not set). The result's alpha must scale with base.a: a draw whose opacity is zero is not made.
// Every program can use:
//   in vec3 vWorldPos; in vec3 vNormal; in vec2 vUV; in vec4 vColor;
//   vec4 MainTex(vec2 uv)        "_MainTex" at uv with its offset and scale (white when none)
//   vec2 MainTexUV(vec2 uv)      uv moved by "_MainTex"'s offset and scale
//   vec3 Lighting(vec3 albedo, float glossiness)   ambient, up to four lights, reflection
//   vec3 YuvToRgb(float y, float u, float v)        BT.709 limited range, u and v around 0.5
//   vec2 uEye                    x: the eye being drawn (0 left, 1 right), y: 1 in a stereo pair
// and each registered property under its own name: float -> `uniform float _Name;`, colour ->
// `uniform vec4 _Name;`, texture -> `uniform sampler2D _Name;` plus `bool _Name_Bound` (false
// while the material has no such texture, or it cannot be uploaded).
//
// A software rasteriser runs both sides of a branch on a uniform, so the GL side builds one
// program per combination in use of what decides a look's branches, each seeing it as a
// constant: each texture's `_Name_Bound`, the value of
// a float marked `AsSteps(n)` (`const float _Name`, rounded to 0..n-1) and, for a float marked
// `AsSwitch()`, `bool _Name_On` (its value is not 0; the uniform stays).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"

namespace engine {

struct ShaderProperty {
    enum class Type { Float, Color, Texture };

    std::string name;  // the material property, also the program's uniform
    Type type = Type::Float;
    float defaultFloat = 0;  // used while the material has not set it
    Color defaultColor = Color::white;
    // When set, the material's value counts only while it has this keyword on; else the default.
    std::string keyword;
    // Floats only: above 0, the value picks one of this many programs (see above).
    int steps = 0;
    // Floats only: zero and non-zero pick programs (see above).
    bool switches = false;

    static ShaderProperty Float(std::string name, float defaultValue);
    static ShaderProperty Colour(std::string name, const Color& defaultValue);
    static ShaderProperty Texture(std::string name);
    ShaderProperty WithKeyword(std::string keywordName) const;
    ShaderProperty AsSteps(int count) const;
    ShaderProperty AsSwitch() const;

    bool operator==(const ShaderProperty&) const = default;
};

struct ShaderDefinition {
    std::string name;
    std::string source;  // GLSL 3.30 defining vec4 Shade(vec4 base)
    std::vector<ShaderProperty> properties;
    // Float properties that scale the draw's opacity (beside "_Alpha" and the colour's alpha):
    // below 1 the draw counts as transparent and blends.
    std::vector<std::string> opacityFloats;
    // Partly see-through whatever the material's alpha (the draw always blends).
    bool alwaysBlends = false;
    // Opaque wherever the mesh lies when its opacity is 1 and it has no "_MainTex" (no discarded
    // or see-through parts): an opaque quad of such a look over the whole view hides what lies
    // behind it, which is then not drawn.
    bool fillsWhenOpaque = false;

    bool operator==(const ShaderDefinition&) const = default;
};

// Process-wide, used on the main thread. Registering is start-up work and safe to repeat.
class ShaderLibrary {
  public:
    // At most this many texture properties per shader (texture units 1.. beside "_MainTex").
    static constexpr int kMaxTextures = 7;
    // At most this many programs per look from its textures, steps and switches.
    static constexpr uint32_t kMaxVariants = 1u << 16;

    // Adds the definition, or replaces the one of the same name. False, with a warning that
    // names the shader, when the name is empty or a property cannot be a uniform name
    // (letters, digits and '_', not starting with a digit or "gl_", no "__", not "_Color",
    // "_Alpha" or "_MainTex", which every shader has anyway), there are too many textures, or
    // steps and switches on something but a float, or too many programs.
    static bool Register(ShaderDefinition definition);
    // Null when nobody registered that name.
    static const ShaderDefinition* Find(std::string_view name);
    static const std::vector<ShaderDefinition>& definitions();
    // Bumped by every Register, so the GL side knows to look again.
    static uint64_t revision();
    // Forgets every registration (tests).
    static void Clear();
};

// How many programs the look can need: 2 per texture and switch x each float's steps (above
// kMaxVariants: kMaxVariants + 1).
uint32_t ShaderVariantCount(const ShaderDefinition& definition);

}  // namespace engine

namespace engine::BuiltinShaders {
// Lit: ambient light, the scene's lights, reflection intensity x "_Glossiness" (0.5),
// "_EmissionColor" while the keyword "_EMISSION" is on.
inline constexpr const char* kStandard = "Standard";
// Picture x colour x alpha; also what an unknown name draws as.
inline constexpr const char* kUnlit = "Unlit/Texture";
inline constexpr const char* kSprite = "Sprites/Default";
inline constexpr const char* UI = "UI/Default";
}  // namespace engine::BuiltinShaders
