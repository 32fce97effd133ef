#pragma once
// A 2D picture as RGBA8 pixels, rows bottom-up (row 0 is the bottom row, as texture coordinates
// expect, so the GL side uploads the buffer as it is). Every change bumps revision(), which tells
// the GL side to upload again.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace engine {

enum class TextureWrapMode { Clamp, Repeat };
enum class FilterMode { Point, Bilinear };

class Texture2D {
  public:
    // Pictures larger than this on either side are refused (a bad file must not eat the memory).
    static constexpr int kMaxSize = 8192;

    Texture2D() = default;
    Texture2D(int width, int height, const Color& fill = Color::clear);

    // Decodes PNG, JPEG, BMP, TGA or GIF bytes; nullptr when they are not a picture.
    static std::shared_ptr<Texture2D> LoadImage(std::span<const uint8_t> bytes,
                                                std::string name = "");
    static std::shared_ptr<Texture2D> Create(int width, int height,
                                             const Color& fill = Color::clear);
    // Replaces this texture's pixels with the decoded bytes (same object, so materials holding it
    // show the new picture); false, and nothing changed, when they are not a picture.
    bool Load(std::span<const uint8_t> bytes);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    uint64_t revision() const { return _revision; }

    const std::vector<uint8_t>& pixels() const { return _pixels; }
    // Replaces the whole picture; pixels must hold width*height*4 bytes (else false).
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Out-of-range coordinates are ignored (Set) or read as clear (Get).
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Size changes clear the picture.
    void Resize(int width, int height, const Color& fill = Color::clear);
    // Marks the pixels changed after direct edits through mutablePixels().
    std::vector<uint8_t>& mutablePixels() { return _pixels; }
    void Apply() { ++_revision; }

    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    FilterMode filterMode = FilterMode::Bilinear;

  private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    std::string _name;
    uint64_t _revision = 1;
};

}  // namespace engine
