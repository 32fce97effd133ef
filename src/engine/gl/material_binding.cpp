// Looks and their properties: which program a material draws with, the uniforms its properties
// set, the model matrices and the lights of a scene pass.
#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gl/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"

namespace engine::gl {

// Brings the registered looks in line with ShaderLibrary, and does nothing while its revision
// stands still. A changed definition is dropped by the first loop and added afresh by the second,
// which also clears its failed mark; unchanged looks keep the programs they have built. Nothing is
// compiled here.
void GlRenderer::SyncShaders() {
    if (_libraryRevision == ShaderLibrary::revision()) return;
    _libraryRevision = ShaderLibrary::revision();
    for (auto it = _registeredShaders.begin(); it != _registeredShaders.end();) {
        const ShaderDefinition* d = ShaderLibrary::Find(it->first);
        if (!d || !(*d == it->second->definition)) {
            _current = nullptr;  // it may be one of the programs dropped here
            // Erasing yields the next entry, so the loop steps forward itself only when it keeps
            // one.
            it = _registeredShaders.erase(it);
        } else {
            ++it;
        }
    }
    for (const ShaderDefinition& d : ShaderLibrary::definitions()) {
        // Whatever survived the first loop equals its definition, so a name already present is up
        // to date.
        if (_registeredShaders.count(d.name)) continue;
        auto shader = std::make_unique<GlShader>();
        shader->definition = d;
        _registeredShaders.emplace(d.name, std::move(shader));
    }
}

// A shader is built (id set), failed, or untried. Only the untried one is compiled, so a broken
// look costs one attempt and one log entry, not one per draw.
bool GlRenderer::EnsureBuilt(GlShader& s) {
    if (s.id) return true;
    if (s.failed) return false;
    std::string error;
    _current = nullptr;  // building switches programs
    if (BuildShader(s, error)) return true;
    s.failed = true;
    Log::Error(Fmt("shader {0} does not build; drawn unlit: {1}", s.definition.name, error));
    return false;
}

// Gives the look's program for a key, building it on first use, or null when it does not build. A
// look without variants ignores the key and is its own program. Failed programs stay in the list
// as well, so asking again for their key compiles nothing.
GlShader* GlRenderer::Variant(GlShader& look, uint32_t key) {
    if (!look.usesVariants) return EnsureBuilt(look) ? &look : nullptr;
    for (auto& [k, program] : look.variants)
        if (k == key) return program->failed ? nullptr : program.get();
    auto program = std::make_unique<GlShader>();
    // The same definition means the same property order, so ApplyMaterial can index the program's
    // locations and units by the look's properties.
    program->definition = look.definition;
    program->withFill = look.withFill;
    program->variant = key;
    std::string error;
    _current = nullptr;  // building switches programs
    if (!BuildShader(*program, error)) {
        program->failed = true;
        // A body that does not build for one key is broken for all: the look draws unlit.
        look.failed = true;
        Log::Error(Fmt(look.withFill ? "shader {0} does not build with the fill cut: {1}"
                                     : "shader {0} does not build; drawn unlit: {1}",
                       look.definition.name, error));
    }
    // The list holds pointers, so a program keeps its address when the list grows; _current and
    // earlier callers may still point at one.
    look.variants.emplace_back(key, std::move(program));
    return look.variants.back().second->failed ? nullptr : look.variants.back().second.get();
}

// Registered looks hide the renderer's own of the same name, but one that failed to build lets the
// built-in one through. Null means that neither is usable.
GlShader* GlRenderer::FindShader(const std::string& name) {
    if (auto it = _registeredShaders.find(std::string_view(name)); it != _registeredShaders.end())
        if (!it->second->failed) return it->second.get();
    if (auto it = _builtinShaders.find(std::string_view(name)); it != _builtinShaders.end())
        if (!it->second->failed) return it->second.get();
    // The insert succeeds once per name, which keeps a material drawn every frame from filling the
    // log.
    if (_warnedShaders.insert(name).second)
        Log::Warning(Fmt("unknown shader {0}; drawn unlit", name));
    return nullptr;
}

// Only the definition, without building anything. The reference points into the look's entry, so
// it must not be kept across a SyncShaders that drops that look.
const ShaderDefinition& GlRenderer::LookFor(const Material* material) {
    if (!material) return _unlitShader->definition;
    GlShader* s = FindShader(material->shader());
    return s ? s->definition : _unlitShader->definition;
}

// The same choice as LookFor, but giving the entry itself. Its program may not exist yet;
// ApplyMaterial picks and builds it.
GlShader& GlRenderer::ShaderFor(const Material* material) {
    if (!material) return *_unlitShader;
    GlShader* s = FindShader(material->shader());
    return s ? *s : *_unlitShader;
}

// Unlike a material's look, text has no unlit program to fall back on: false means the caller has
// to skip the draw.
bool GlRenderer::EnsureTextShader() {
    if (_textShader.id) return true;
    if (_textShader.failed) return false;
    std::string error;
    _current = nullptr;
    if (BuildShader(_textShader, error)) return true;
    _textShader.failed = true;
    Log::Error(Fmt("the text program does not build; text is not drawn: {0}", error));
    return false;
}

bool GlRenderer::EnsureColorTextShader() {
    if (_colorTextShader.id) return true;
    if (_colorTextShader.failed) return false;
    std::string error;
    _current = nullptr;
    if (BuildShader(_colorTextShader, error)) return true;
    _colorTextShader.failed = true;
    Log::Error(Fmt("the colour text program does not build; emoji are not drawn: {0}", error));
    return false;
}

// Draws the quads as one stream, moved by shift. The vertices are white because the tint reaches
// the program through the uniforms ApplyMaterial sets.
void GlRenderer::DrawColorGlyphs(const std::vector<GlyphQuad>& quads, Vec2 shift, const Material* m,
                                 const Color& tint, const Mat4& model, const Mat4& viewProj) {
    if (quads.empty() || !EnsureColorTextShader()) return;
    // Members reused as scratch space; they must be emptied first or the last draw's quads would
    // be drawn again.
    _vertices.clear();
    _indices.clear();
    for (const GlyphQuad& q : quads)
        QuadVertices(q.min + shift, q.max + shift, q.uvMin, q.uvMax, Color::white);
    ApplyMaterial(_colorTextShader, m, tint, 0, true);
    glActiveTexture(GL_TEXTURE0);
    // Has to follow ApplyMaterial, which ends by binding the main texture on unit 0: with the
    // override of 0 passed above that is the white one, and the glyph page replaces it.
    _fonts.BindColor();
    SetModel(model, viewProj);
    _resources->DrawStream(_vertices, _indices);
    ++_stats.drawCalls;
}

// LensProgram has no failed mark of its own, so the renderer keeps it and tries the build once.
bool GlRenderer::EnsureLens() {
    if (_lens.id) return true;
    if (_lensFailed) return false;
    std::string error;
    if (BuildLensProgram(_lens, error)) return true;
    _lensFailed = true;
    Log::Error(Fmt("the lens program does not build; the stereo view stays black: {0}", error));
    return false;
}

// The look's twin with the fill cut, made on first request but not compiled here. It is an entry
// with variants of its own; when Variant fails to build one it marks the twin failed, and from the
// next call on the uncut look is returned. A look already cut, or one without variants, comes back
// as it is.
GlShader& GlRenderer::FilledVariant(GlShader& s) {
    if (s.withFill || !s.usesVariants) return s;
    if (!s.filled) {
        s.filled = std::make_unique<GlShader>();
        s.filled->definition = s.definition;
        s.filled->withFill = true;
    }
    return s.filled->failed ? s : *s.filled;  // a cut that does not build: drawn without it
}

// Makes s the program that later uniform calls act on. Both steps are skipped when already done:
// binding when s is current, lights when s holds those of this pass. Uniform values belong to the
// program in GL, so they survive switching to another program and back.
void GlRenderer::Use(GlShader& s) {
    if (_current != &s) {
        glUseProgram(s.id);
        _current = &s;
    }
    if (s.passStamp == _passStamp) return;
    // The lights of this scene pass, once per program that draws in it.
    const PassLights& l = _passLights;
    glUniform3fv(s.ambient, 1, l.ambient);
    glUniform1f(s.reflection, l.reflection);
    glUniform3fv(s.cameraPos, 1, l.cameraPos);
    glUniform2fv(s.eye, 1, l.eye);
    glUniform1i(s.lightCount, l.count);
    // The arrays go up whole whatever the count is; SetLights leaves the slots past the count at
    // zero.
    glUniform4fv(s.lightPos, kMaxLights, l.pos);
    glUniform3fv(s.lightDir, kMaxLights, l.dir);
    glUniform3fv(s.lightColor, kMaxLights, l.color);
    glUniform1fv(s.lightRange, kMaxLights, l.range);
    s.passStamp = _passStamp;
}

// Binds the program, uniforms and textures of one draw. With overrideTex set, texOverride replaces
// the material's main texture, and 0 then means none at all. SetModel has to come after this call,
// as it writes to the program chosen here.
void GlRenderer::ApplyMaterial(GlShader& look, const Material* m, const Color& tint,
                               GLuint texOverride, bool overrideTex, bool solid) {
    // Every texture is resolved (uploads bind on unit 0) and every value read before the
    // program is picked: what is bound and the stepped and switching floats choose it.
    glActiveTexture(GL_TEXTURE0);
    const std::vector<ShaderProperty>& props = look.definition.properties;
    // Scratch arrays running parallel to props. Each property fills just the array of its type;
    // the same slot in the other two may hold an earlier draw's value and is not read.
    _floatValues.resize(props.size());
    _colorValues.resize(props.size());
    _textureIds.resize(props.size());
    for (size_t i = 0; i < props.size(); ++i) {
        const ShaderProperty& p = props[i];
        // A property tied to a keyword that is off counts as unset: it takes its default, or no
        // texture, whatever the material stores.
        const bool keywordOn = p.keyword.empty() || (m && m->IsKeywordEnabled(p.keyword));
        switch (p.type) {
            case ShaderProperty::Type::Float:
                _floatValues[i] =
                    (keywordOn && m && m->HasFloat(p.name)) ? m->GetFloat(p.name) : p.defaultFloat;
                break;
            case ShaderProperty::Type::Color:
                _colorValues[i] =
                    (keywordOn && m && m->HasColor(p.name)) ? m->GetColor(p.name) : p.defaultColor;
                break;
            case ShaderProperty::Type::Texture:
                _textureIds[i] = (keywordOn && m) ? _resources->Texture(m->GetTexture(p.name)) : 0;
                break;
        }
    }
    const GLuint tex = overrideTex ? texOverride : (m ? _resources->Texture(m->mainTexture()) : 0);

    // Mixed-radix digits, lowest first. A bound texture, a float at step 2 of 4 and a switch that
    // is on give 1 + 2*2 + 1*8 = 13. The same property order has to be used wherever a key is
    // taken apart.
    ShaderVariantKey key;
    for (size_t i = 0; i < props.size(); ++i) {
        const ShaderProperty& p = props[i];
        if (p.type == ShaderProperty::Type::Texture) key.Add(_textureIds[i] ? 1 : 0, 2);
        if (p.type != ShaderProperty::Type::Float) continue;
        // A float that is both stepped and switching takes two slots, the step first.
        if (p.steps > 0) key.Add(StepOf(_floatValues[i], p.steps), static_cast<uint32_t>(p.steps));
        if (p.switches) key.Add(_floatValues[i] != 0 ? 1 : 0, 2);
    }
    GlShader* program = Variant(look, key.value() | (solid ? kSolidVariant : 0));
    // The fallback program has another property list, so indexing its locations with this look's
    // props would run past them.
    const bool ownProperties = program != nullptr;
    if (!program) {
        // The look does not build: unlit, which has no properties of its own; from now on its
        // name is one without a look (said once).
        FindShader(look.definition.name);
        GlShader& unlit = look.withFill ? FilledVariant(*_unlitShader) : *_unlitShader;
        program = Variant(unlit, 0);
        if (!program) program = _unlitShader->variants.front().second.get();  // built at the start
    }
    GlShader& s = *program;

    Use(s);
    Color c = (m ? m->GetColor("_Color") : Color::white) * tint;
    glUniform4f(s.color, c.r, c.g, c.b, c.a);
    glUniform1f(s.alpha, (m && m->HasFloat("_Alpha")) ? m->GetFloat("_Alpha") : 1.0f);
    // Set anew for each draw, since the program would otherwise keep the value of the last one.
    if (s.withFill) glUniform3f(s.fill, -1, 1, 1);
    Vec2 st = m ? m->GetTextureScale("_MainTex") : Vec2(1);
    Vec2 off = m ? m->GetTextureOffset("_MainTex") : Vec2(0);
    glUniform4f(s.texST, st.x, st.y, off.x, off.y);

    if (ownProperties) {
        bool anyTexture = false;
        for (size_t i = 0; i < props.size(); ++i) {
            // A constant of the program's key has no uniform.
            if (s.locations[i] < 0 && props[i].type != ShaderProperty::Type::Texture) continue;
            switch (props[i].type) {
                case ShaderProperty::Type::Float:
                    glUniform1f(s.locations[i], _floatValues[i]);
                    break;
                case ShaderProperty::Type::Color: {
                    const Color& v = _colorValues[i];
                    glUniform4f(s.locations[i], v.r, v.g, v.b, v.a);
                    break;
                }
                case ShaderProperty::Type::Texture:
                    // Only noted here; the second loop binds textures, and looks without any leave
                    // the active unit alone.
                    anyTexture = true;
                    break;
            }
        }
        if (anyTexture) {
            for (size_t i = 0; i < props.size(); ++i) {
                if (props[i].type != ShaderProperty::Type::Texture) continue;
                const GLuint id = _textureIds[i];
                // A texture the program does not read (not bound in its key) needs no unit.
                if (!id && s.variant >= 0) continue;
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + s.units[i]));
                glBindTexture(GL_TEXTURE_2D, id ? id : _resources->white());
                if (s.boundFlags[i] >= 0) glUniform1i(s.boundFlags[i], id ? 1 : 0);
            }
            // The main texture below, and later texture uploads, expect unit 0 to be active.
            glActiveTexture(GL_TEXTURE0);
        }
    }
    glBindTexture(GL_TEXTURE_2D, tex ? tex : _resources->white());
    if (s.hasTex >= 0) glUniform1i(s.hasTex, tex ? 1 : 0);  // programs without a key
}

// Needs a current program, so ApplyMaterial or Use comes first. The product applies the model
// matrix before the view and projection.
void GlRenderer::SetModel(const Mat4& model, const Mat4& viewProj) {
    Mat4 mvp = viewProj * model;
    glUniformMatrix4fv(_current->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(_current->model, 1, GL_FALSE, glm::value_ptr(model));
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: a scale
    // of (2, 1, 1) multiplies a normal's x by 0.5. The shader has to normalise the result if it
    // needs unit length.
    glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(_current->normalMat, 1, GL_FALSE, glm::value_ptr(normal));
}

// Collects the values Use uploads; no GL call is made here. It runs before the draws of each scene
// pass, and again for each eye, since the camera position and eye values differ.
void GlRenderer::SetLights(World& world, const Vec3& cameraPos, int eye) {
    RenderRegistry& registry = RenderRegistry::For(world);
    PassLights& out = _passLights;
    // Starts from a blank record so that a pass with fewer lights keeps none of the last pass's.
    out = PassLights{};
    const Color& amb = registry.settings.ambientLight;
    out.ambient[0] = amb.r;
    out.ambient[1] = amb.g;
    out.ambient[2] = amb.b;
    out.reflection = registry.settings.reflectionIntensity;
    out.cameraPos[0] = cameraPos.x;
    out.cameraPos[1] = cameraPos.y;
    out.cameraPos[2] = cameraPos.z;
    // An eye of -1 gives (0, 0), 0 gives (0, 1) and 1 gives (1, 1): the second value tells whether
    // an eye is set, the first which one.
    out.eye[0] = eye == 1 ? 1.0f : 0.0f;
    out.eye[1] = eye >= 0 ? 1.0f : 0.0f;
    int n = 0;
    for (Light* l : registry.lights()) {
        // The first four enabled lights in registry order win; disabled ones take no slot.
        if (n == kMaxLights) break;
        if (!l->isActiveAndEnabled()) continue;
        Vec3 p = l->transform().position();
        Vec3 d = l->transform().forward();
        bool point = l->type != LightType::Directional;
        // Flat arrays, four floats a light for positions and three for directions and colours:
        // light 2 fills pos 8..11 and dir 6..8. The fourth position value is 0 for a directional
        // light and 1 for other types.
        out.pos[n * 4 + 0] = p.x;
        out.pos[n * 4 + 1] = p.y;
        out.pos[n * 4 + 2] = p.z;
        out.pos[n * 4 + 3] = point ? 1.0f : 0.0f;
        out.dir[n * 3 + 0] = d.x;
        out.dir[n * 3 + 1] = d.y;
        out.dir[n * 3 + 2] = d.z;
        // Intensity is folded into the colour; a negative one counts as 0 and so cannot take light
        // away.
        float k = std::max(0.0f, l->intensity);
        out.color[n * 3 + 0] = l->color.r * k;
        out.color[n * 3 + 1] = l->color.g * k;
        out.color[n * 3 + 2] = l->color.b * k;
        out.range[n] = l->range;
        ++n;
    }
    out.count = n;
    // No program holds the new stamp yet, so each uploads these lights at its next Use. Without
    // this step, programs that drew in the last pass would keep its lights.
    ++_passStamp;
}

}  // namespace engine::gl
