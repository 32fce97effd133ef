#pragma once
// The GLSL programs: one per look (the renderer's own and those registered in ShaderLibrary),
// each built from the shared prelude, the uniforms its properties declare and its Shade body;
// and the lens pass. Uniform locations are looked up once. The renderer builds a program when a
// draw first needs it: compiling is most of a software GL's first frame.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gl/gl_calls.h"
#include "engine/render/shader_library.h"

namespace engine::gl {

constexpr int kMaxLights = 4;

struct GlShader {
    ShaderDefinition definition;
    GLuint id = 0;
    GLint mvp = -1, model = -1, normalMat = -1;
    GLint color = -1, alpha = -1, hasTex = -1, texST = -1, fill = -1;
    GLint ambient = -1, reflection = -1, cameraPos = -1, eye = -1;
    GLint lightCount = -1, lightPos = -1, lightDir = -1, lightColor = -1, lightRange = -1;
    // Per property of the definition: its uniform, and for textures the unit and "_Bound" flag.
    std::vector<GLint> locations;
    std::vector<GLint> boundFlags;
    std::vector<int> units;
    uint64_t passStamp = 0;  // the scene pass whose lights it holds
    bool failed = false;     // tried and did not build; not tried again for this definition
    // Only a filled 2D image cuts its fragments by the fill amount; the software rasteriser
    // runs both sides of a branch, so the cut is a program of its own, built on first use.
    bool withFill = false;
    std::unique_ptr<GlShader> filled;
    // The program key (ShaderVariantKey) this one was built for; -1: every branch decided by
    // uniforms (the text look, and the fallback the renderer's start builds).
    int64_t variant = -1;
    // A look's entry draws through the programs built for each key in use.
    bool usesVariants = true;
    std::vector<std::pair<uint32_t, std::unique_ptr<GlShader>>> variants;

    GlShader() = default;
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;
    ~GlShader();
};

// Compiles and links shader.definition (with the fill cut when shader.withFill, and the
// constants of shader.variant); false with error (the GLSL log) when it does not build.
bool BuildShader(GlShader& shader, std::string& error);

// Builds the key of one draw's program, slot by slot in the order of the definition: each
// texture property (bound or not), switch (zero or not) and stepped float (its step).
class ShaderVariantKey {
  public:
    void Add(uint32_t digit, uint32_t radix) {
        _key += digit * _scale;
        _scale *= radix;
    }
    uint32_t value() const { return _key; }

  private:
    uint32_t _key = 0;
    uint32_t _scale = 1;
};

// Beside a key's slots: the program of a draw that gives alpha 1 everywhere drops no fragment
// (a program that may drop them is shaded before its depth test on a software rasteriser).
inline constexpr uint32_t kSolidVariant = 1u << 31;

// A stepped float's step: its value rounded and held to 0..steps-1.
uint32_t StepOf(float value, int steps);

// The renderer's own looks (BuiltinShaders), the text look (the atlas holds coverage) and the
// colour glyph look (the colour page holds premultiplied RGBA; only the text's alpha applies).
std::vector<ShaderDefinition> BuiltinShaderDefinitions();
ShaderDefinition TextShaderDefinition();
ShaderDefinition ColorTextShaderDefinition();

struct LensProgram {
    GLuint id = 0;
    GLint eyeTex = -1, viewport = -1, lensCenter = -1, metresPerPixel = -1, screenToLens = -1,
          k = -1, tanMin = -1, tanMax = -1;
};

bool BuildLensProgram(LensProgram& p, std::string& error);

}  // namespace engine::gl
