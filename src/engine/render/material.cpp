/*
 * Stores named shader properties in one map per kind, so the same name can hold a float and a
 * colour at once. Getters fall back to a default without inserting anything. Property setters
 * raise _revision even when the value is unchanged, whereas the keyword calls raise it only when
 * the set really changes.
 */
#include "engine/render/material.h"

namespace engine {
namespace {
// Overwrites or inserts. The maps compare with std::less<>, so find works on the string_view
// directly and a std::string is built only for a new name. The value is forwarded in just one of
// the two branches, so a moved texture pointer is consumed once.
template <class Map, class V>
void Put(Map& map, std::string_view name, V&& value) {
    auto it = map.find(name);
    if (it != map.end())
        it->second = std::forward<V>(value);
    else
        map.emplace(std::string(name), std::forward<V>(value));
}
// GetTexture returns a reference, so its null result needs an object that outlives the call; a
// temporary would dangle.
const std::shared_ptr<Texture2D> kNoTexture;
}  // namespace

void Material::SetFloat(std::string_view name, float value) {
    Put(_floats, name, value);
    ++_revision;
}

float Material::GetFloat(std::string_view name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
}

void Material::SetColor(std::string_view name, const Color& value) {
    Put(_colors, name, value);
    ++_revision;
}

Color Material::GetColor(std::string_view name) const {
    auto it = _colors.find(name);
    return it == _colors.end() ? Color::white : it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    // Storing a null texture keeps the entry, so HasTexture is then true although GetTexture
    // returns null.
    Put(_textures, name, std::move(texture));
    ++_revision;
}

const std::shared_ptr<Texture2D>& Material::GetTexture(std::string_view name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? kNoTexture : it->second;
}

void Material::SetTextureOffset(std::string_view name, const Vec2& offset) {
    auto it = _textureTransforms.find(name);
    // The first offset for a name creates an entry with scale (1, 1), so the scale still reads as
    // its default. SetTextureScale does the same with offset (0, 0).
    if (it == _textureTransforms.end())
        it = _textureTransforms.emplace(std::string(name), TextureTransform{}).first;
    it->second.offset = offset;
    ++_revision;
}

void Material::SetTextureScale(std::string_view name, const Vec2& scale) {
    auto it = _textureTransforms.find(name);
    if (it == _textureTransforms.end())
        it = _textureTransforms.emplace(std::string(name), TextureTransform{}).first;
    it->second.scale = scale;
    ++_revision;
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
    auto it = _textureTransforms.find(name);
    return it == _textureTransforms.end() ? Vec2(0, 0) : it->second.offset;
}

Vec2 Material::GetTextureScale(std::string_view name) const {
    auto it = _textureTransforms.find(name);
    return it == _textureTransforms.end() ? Vec2(1, 1) : it->second.scale;
}

bool Material::HasFloat(std::string_view name) const {
    return _floats.find(name) != _floats.end();
}
bool Material::HasColor(std::string_view name) const {
    return _colors.find(name) != _colors.end();
}
bool Material::HasTexture(std::string_view name) const {
    return _textures.find(name) != _textures.end();
}
// Texture offsets, scales and keywords do not count as properties here.
bool Material::HasProperty(std::string_view name) const {
    return HasFloat(name) || HasColor(name) || HasTexture(name);
}

void Material::EnableKeyword(std::string_view keyword) {
    // Enabling a keyword twice leaves _revision alone, so data cached against it stays valid.
    if (_keywords.find(keyword) == _keywords.end()) {
        _keywords.emplace(keyword);
        ++_revision;
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = _keywords.find(keyword);
    if (it != _keywords.end()) {
        _keywords.erase(it);
        ++_revision;
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return _keywords.find(keyword) != _keywords.end();
}

}  // namespace engine
