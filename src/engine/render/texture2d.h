#pragma once
// A 2D picture, rows bottom-up (row 0 is the bottom row, as texture coordinates expect, so the GL
// side uploads the buffer as it is). Pictures are RGBA8; video planes may be single-channel (R8)
// or two-channel (RG8) and keep the row stride the decoder gave them. Every change bumps
// revision(), which tells the GL side to upload again: a change that keeps size and format goes
// up into the texture the GPU already has.
//
// A texture may also show memory it does not own (a decoded video picture): SetExternalPixels
// takes a pointer, the row stride and a keep-alive handle that holds the memory. The GL side
// uploads straight from it and then releases both, so no pointer into that memory outlives the
// upload; from then on the pixels live on the GPU only (pixelData() is empty, GetPixel reads
// clear) until the next change.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace engine {

enum class TextureWrapMode { Clamp, Repeat };
enum class FilterMode { Point, Bilinear };
// How the GPU samples them: RGBA8 as it is, R8 as (r, 0, 0, 1), RG8 as (r, g, 0, 1).
enum class TextureFormat { RGBA8, R8, RG8 };

constexpr int BytesPerPixel(TextureFormat f) {
    return f == TextureFormat::RGBA8 ? 4 : f == TextureFormat::RG8 ? 2 : 1;
}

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
    TextureFormat format() const { return _format; }
    // Bytes from one row's start to the next (at least width x bytes per pixel).
    int rowStride() const { return _rowStride; }

    // The pixels the texture owns (empty while it shows external memory).
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    // The bytes to upload: external memory while there is some, else the owned pixels; empty
    // once external memory was released after its upload.
    std::span<const uint8_t> pixelData() const;
    // Replaces the whole picture with RGBA8; pixels must hold width*height*4 bytes (else false).
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Takes width x height pixels of format, rows rowStride bytes apart (0: packed), from pixels
    // without copying them, and hands the texture's previous buffer back through the same vector
    // so a decoder can fill it with the next frame. False, and nothing swapped, when the size is
    // out of range, the stride is shorter than a row or not a whole number of pixels, or the
    // buffer is too small.
    bool SwapPixels(int width, int height, TextureFormat format, std::vector<uint8_t>& pixels,
                    int rowStride = 0);
    // Shows width x height pixels of format read from data, rows rowStride bytes apart (0:
    // packed), without copying: keepAlive must hold the memory data points into, and the texture
    // holds keepAlive until the GL side has uploaded (ReleaseExternalPixels), until the next
    // change, or until it is destroyed, whichever comes first. False, and nothing changed, for a
    // null pointer or keep-alive, or a size or stride SwapPixels would refuse.
    bool SetExternalPixels(int width, int height, TextureFormat format, const uint8_t* data,
                           int rowStride, std::shared_ptr<const void> keepAlive);
    bool hasExternalPixels() const { return _external != nullptr; }
    // Lets go of external memory (the GL side calls it once the upload is done). Size, format
    // and revision stay; the pixels are then on the GPU only.
    void ReleaseExternalPixels();
    // Out-of-range coordinates are ignored (Set) or read as clear (Get). Single- and two-channel
    // pixels read as the GPU samples them; Set writes the channels the format has.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Size changes clear the picture; the result is RGBA8.
    void Resize(int width, int height, const Color& fill = Color::clear);
    // For direct edits; Apply() marks them changed. External pixels are copied into the
    // texture's own buffer first (a released picture comes back as zeros).
    std::vector<uint8_t>& mutablePixels();
    void Apply() { ++_revision; }

    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    FilterMode filterMode = FilterMode::Bilinear;

  private:
    // Bytes a width x height picture of format needs with rows rowStride apart; 0 when the size
    // or stride is out of range (rowStride 0 is packed and is replaced by the packed stride).
    static size_t NeededBytes(int width, int height, TextureFormat format, int& rowStride);
    void DropExternal();
    // Turns external (or released) pixels into owned ones, so they can be edited.
    void OwnPixels();

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA8;
    int _rowStride = 0;
    std::vector<uint8_t> _pixels;
    // Memory shown without a copy, and what keeps it alive.
    const uint8_t* _external = nullptr;
    std::shared_ptr<const void> _keepAlive;
    std::string _name;
    uint64_t _revision = 1;
};

}  // namespace engine
