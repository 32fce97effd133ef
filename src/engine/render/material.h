#pragma once
// A shader name and its properties: floats, colours, textures with offset and scale, keywords.
// Copying a Material makes an independent instance (textures are shared, the maps are not).
// Lookups take string_view and never allocate; only the first Set of a name does.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/transform.h"
#include "engine/render/color.h"
#include "engine/render/texture2d.h"

namespace engine {

class Material {
  public:
    // Common render queues: geometry draws first, transparent later, overlay last.
    static constexpr int kQueueBackground = 1000;
    static constexpr int kQueueGeometry = 2000;
    static constexpr int kQueueTransparent = 3000;
    static constexpr int kQueueOverlay = 4000;

    Material() = default;
    explicit Material(std::string shaderName) : _shader(std::move(shaderName)) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static std::shared_ptr<Material> Create(std::string shaderName) {
        return std::make_shared<Material>(std::move(shaderName));
    }

    const std::string& shader() const { return _shader; }
    void setShader(std::string shaderName) {
        _shader = std::move(shaderName);
        ++_revision;
    }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // Draw order between materials; lower first.
    int renderQueue = kQueueGeometry;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 when not set
    void SetColor(std::string_view name, const Color& value);
    Color GetColor(std::string_view name) const;  // white when not set
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture);
    const std::shared_ptr<Texture2D>& GetTexture(std::string_view name) const;  // null when not set
    void SetTextureOffset(std::string_view name, const Vec2& offset);
    void SetTextureScale(std::string_view name, const Vec2& scale);
    Vec2 GetTextureOffset(std::string_view name) const;  // (0, 0) when not set
    Vec2 GetTextureScale(std::string_view name) const;   // (1, 1) when not set
    // A float, colour or texture of this name has been set.
    bool HasProperty(std::string_view name) const;
    bool HasFloat(std::string_view name) const;
    bool HasColor(std::string_view name) const;
    bool HasTexture(std::string_view name) const;

    // The common "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }
    const std::shared_ptr<Texture2D>& mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    struct TextureTransform {
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    using FloatMap = std::map<std::string, float, std::less<>>;
    using ColorMap = std::map<std::string, Color, std::less<>>;
    using TextureMap = std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>;
    using TransformMap = std::map<std::string, TextureTransform, std::less<>>;
    using KeywordSet = std::set<std::string, std::less<>>;

    // For the GL side: everything set, by name.
    const FloatMap& floats() const { return _floats; }
    const ColorMap& colors() const { return _colors; }
    const TextureMap& textures() const { return _textures; }
    const TransformMap& textureTransforms() const { return _textureTransforms; }
    const KeywordSet& keywords() const { return _keywords; }
    // Bumped on every change, so a backend can cache what it derived from the material.
    uint64_t revision() const { return _revision; }

  private:
    std::string _shader = "Standard";
    std::string _name;
    FloatMap _floats;
    ColorMap _colors;
    TextureMap _textures;
    TransformMap _textureTransforms;
    KeywordSet _keywords;
    uint64_t _revision = 1;
};

}  // namespace engine
