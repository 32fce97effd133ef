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

void GlRenderer::SyncShaders() {
    if (_libraryRevision == ShaderLibrary::revision()) return;
    _libraryRevision = ShaderLibrary::revision();
    for (auto it = _registeredShaders.begin(); it != _registeredShaders.end();) {
        const ShaderDefinition* d = ShaderLibrary::Find(it->first);
        if (!d || !(*d == it->second->definition)) {
            if (_current == it->second.get() || _current == it->second->filled.get())
                _current = nullptr;
            it = _registeredShaders.erase(it);
        } else {
            ++it;
        }
    }
    for (const ShaderDefinition& d : ShaderLibrary::definitions()) {
        if (_registeredShaders.count(d.name)) continue;
        auto shader = std::make_unique<GlShader>();
        shader->definition = d;
        _registeredShaders.emplace(d.name, std::move(shader));
    }
}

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

GlShader* GlRenderer::FindShader(const std::string& name) {
    if (auto it = _registeredShaders.find(std::string_view(name)); it != _registeredShaders.end())
        if (!it->second->failed) return it->second.get();
    if (auto it = _builtinShaders.find(std::string_view(name)); it != _builtinShaders.end())
        if (!it->second->failed) return it->second.get();
    if (_warnedShaders.insert(name).second)
        Log::Warning(Fmt("unknown shader {0}; drawn unlit", name));
    return nullptr;
}

const ShaderDefinition& GlRenderer::LookFor(const Material* material) {
    if (!material) return _unlitShader->definition;
    GlShader* s = FindShader(material->shader());
    return s ? s->definition : _unlitShader->definition;
}

GlShader& GlRenderer::ShaderFor(const Material* material) {
    if (!material) return *_unlitShader;
    GlShader* s = FindShader(material->shader());
    if (!s) return *_unlitShader;
    if (EnsureBuilt(*s)) return *s;
    FindShader(material->shader());  // from now on a name without a look: said once
    return *_unlitShader;
}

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

void GlRenderer::DrawColorGlyphs(const std::vector<GlyphQuad>& quads, Vec2 shift,
                                 const Material* m, const Color& tint, const Mat4& model,
                                 const Mat4& viewProj) {
    if (quads.empty() || !EnsureColorTextShader()) return;
    _vertices.clear();
    _indices.clear();
    for (const GlyphQuad& q : quads)
        QuadVertices(q.min + shift, q.max + shift, q.uvMin, q.uvMax, Color::white);
    ApplyMaterial(_colorTextShader, m, tint, 0, true);
    glActiveTexture(GL_TEXTURE0);
    _fonts.BindColor();
    SetModel(model, viewProj);
    _resources->DrawStream(_vertices, _indices);
    ++_stats.drawCalls;
}

bool GlRenderer::EnsureLens() {
    if (_lens.id) return true;
    if (_lensFailed) return false;
    std::string error;
    if (BuildLensProgram(_lens, error)) return true;
    _lensFailed = true;
    Log::Error(Fmt("the lens program does not build; the stereo view stays black: {0}", error));
    return false;
}

GlShader& GlRenderer::FilledVariant(GlShader& s) {
    if (s.withFill) return s;
    if (!s.filled) {
        auto filled = std::make_unique<GlShader>();
        filled->definition = s.definition;
        filled->withFill = true;
        std::string error;
        _current = nullptr;  // building switches programs
        if (!BuildShader(*filled, error)) {
            Log::Error(
                Fmt("shader {0} does not build with the fill cut: {1}", s.definition.name, error));
            filled->failed = true;  // tried once; drawn without the cut
        }
        s.filled = std::move(filled);
    }
    return s.filled->failed ? s : *s.filled;
}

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
    glUniform4fv(s.lightPos, MAX_LIGHTS, l.pos);
    glUniform3fv(s.lightDir, MAX_LIGHTS, l.dir);
    glUniform3fv(s.lightColor, MAX_LIGHTS, l.color);
    glUniform1fv(s.lightRange, MAX_LIGHTS, l.range);
    s.passStamp = _passStamp;
}

void GlRenderer::ApplyMaterial(GlShader& s, const Material* m, const Color& tint,
                               GLuint texOverride, bool overrideTex) {
    Use(s);
    Color c = (m ? m->GetColor("_Color") : Color::white) * tint;
    glUniform4f(s.color, c.r, c.g, c.b, c.a);
    glUniform1f(s.alpha, (m && m->HasFloat("_Alpha")) ? m->GetFloat("_Alpha") : 1.0f);
    if (s.withFill) glUniform3f(s.fill, -1, 1, 1);
    Vec2 st = m ? m->GetTextureScale("_MainTex") : Vec2(1);
    Vec2 off = m ? m->GetTextureOffset("_MainTex") : Vec2(0);
    glUniform4f(s.texST, st.x, st.y, off.x, off.y);

    // Uploads bind on unit 0; the units are filled once every texture is up.
    glActiveTexture(GL_TEXTURE0);
    const std::vector<ShaderProperty>& props = s.definition.properties;
    bool anyTexture = false;
    for (size_t i = 0; i < props.size(); ++i) {
        const ShaderProperty& p = props[i];
        const bool keywordOn = p.keyword.empty() || (m && m->IsKeywordEnabled(p.keyword));
        switch (p.type) {
            case ShaderProperty::Type::Float: {
                float v =
                    (keywordOn && m && m->HasFloat(p.name)) ? m->GetFloat(p.name) : p.defaultFloat;
                glUniform1f(s.locations[i], v);
                break;
            }
            case ShaderProperty::Type::Color: {
                Color v =
                    (keywordOn && m && m->HasColor(p.name)) ? m->GetColor(p.name) : p.defaultColor;
                glUniform4f(s.locations[i], v.r, v.g, v.b, v.a);
                break;
            }
            case ShaderProperty::Type::Texture:
                anyTexture = true;
                break;
        }
    }
    if (anyTexture) {
        // Resolved first, bound after: an upload binds on the active unit.
        GLuint ids[ShaderLibrary::kMaxTextures] = {};
        int n = 0;
        for (size_t i = 0; i < props.size(); ++i) {
            if (props[i].type != ShaderProperty::Type::Texture) continue;
            const bool keywordOn =
                props[i].keyword.empty() || (m && m->IsKeywordEnabled(props[i].keyword));
            ids[n++] = (keywordOn && m) ? _resources->Texture(m->GetTexture(props[i].name)) : 0;
        }
        n = 0;
        for (size_t i = 0; i < props.size(); ++i) {
            if (props[i].type != ShaderProperty::Type::Texture) continue;
            GLuint id = ids[n++];
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + s.units[i]));
            glBindTexture(GL_TEXTURE_2D, id ? id : _resources->white());
            glUniform1i(s.boundFlags[i], id ? 1 : 0);
        }
        glActiveTexture(GL_TEXTURE0);
    }
    GLuint tex = overrideTex ? texOverride : (m ? _resources->Texture(m->mainTexture()) : 0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : _resources->white());
    glUniform1i(s.hasTex, tex ? 1 : 0);
}

void GlRenderer::SetModel(const Mat4& model, const Mat4& viewProj) {
    Mat4 mvp = viewProj * model;
    glUniformMatrix4fv(_current->mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(_current->model, 1, GL_FALSE, glm::value_ptr(model));
    glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(_current->normalMat, 1, GL_FALSE, glm::value_ptr(normal));
}

void GlRenderer::SetLights(World& world, const Vec3& cameraPos, int eye) {
    RenderRegistry& registry = RenderRegistry::For(world);
    PassLights& out = _passLights;
    out = PassLights{};
    const Color& amb = registry.settings.ambientLight;
    out.ambient[0] = amb.r;
    out.ambient[1] = amb.g;
    out.ambient[2] = amb.b;
    out.reflection = registry.settings.reflectionIntensity;
    out.cameraPos[0] = cameraPos.x;
    out.cameraPos[1] = cameraPos.y;
    out.cameraPos[2] = cameraPos.z;
    out.eye[0] = eye == 1 ? 1.0f : 0.0f;
    out.eye[1] = eye >= 0 ? 1.0f : 0.0f;
    int n = 0;
    for (Light* l : registry.lights()) {
        if (n == MAX_LIGHTS) break;
        if (!l->isActiveAndEnabled()) continue;
        Vec3 p = l->transform().position();
        Vec3 d = l->transform().forward();
        bool point = l->type != LightType::Directional;
        out.pos[n * 4 + 0] = p.x;
        out.pos[n * 4 + 1] = p.y;
        out.pos[n * 4 + 2] = p.z;
        out.pos[n * 4 + 3] = point ? 1.0f : 0.0f;
        out.dir[n * 3 + 0] = d.x;
        out.dir[n * 3 + 1] = d.y;
        out.dir[n * 3 + 2] = d.z;
        float k = std::max(0.0f, l->intensity);
        out.color[n * 3 + 0] = l->color.r * k;
        out.color[n * 3 + 1] = l->color.g * k;
        out.color[n * 3 + 2] = l->color.b * k;
        out.range[n] = l->range;
        ++n;
    }
    out.count = n;
    ++_passStamp;
}

}  // namespace engine::gl
