/*
 * Holds a picture's bytes for the GL side, either in the texture's own buffer or as a pointer to
 * external memory with a handle that keeps it alive. Load, SetPixels, SwapPixels,
 * SetExternalPixels and Resize each install a new picture with its size, format and stride, and
 * raise the revision. Readers go through pixelData, which prefers the external memory, so a method
 * that installs owned pixels must drop the external ones. Edits go through OwnPixels, which first
 * brings the bytes into the texture's buffer.
 */
#include "engine/render/texture2d.h"

#include <algorithm>
#include <cstring>

// stb_image copies zero bytes to a null buffer for a PNG whose first IDAT chunk is empty (a valid
// file); memcpy with a null pointer is undefined even for no bytes, so stb's copies skip empty
// ones.
namespace {
inline void* StbCopy(void* to, const void* from, size_t n) {
    return n == 0 ? to : std::memcpy(to, from, n);
}
}  // namespace
// Defined only after <cstring> has been read, and undefined again below stb_image, because the
// macro would also rewrite the std::memcpy calls in the rest of the file.
#define memcpy(to, from, n) StbCopy(to, from, n)

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#undef memcpy

namespace engine {

// The revision starts at 1 and Resize raises it, so a texture built here begins at 2.
Texture2D::Texture2D(int width, int height, const Color& fill) {
    Resize(width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, const Color& fill) {
    return std::make_shared<Texture2D>(width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string name) {
    auto tex = std::make_shared<Texture2D>();
    if (!tex->Load(bytes)) return nullptr;
    tex->_name = std::move(name);
    return tex;
}

bool Texture2D::Load(std::span<const uint8_t> bytes) {
    // stb_image takes the length as an int, so a larger buffer cannot be passed on.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Check the size before decoding so a forged header cannot ask for gigabytes.
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize) return false;
    // The final 4 asks for RGBA whatever the file holds, which is why the sizes below use 4 bytes
    // per pixel and ignore comp.
    stbi_uc* decoded = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!decoded) return false;
    // stb gives rows top-down; keep them bottom-up.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    // With h = 3, decoded row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(h - 1 - y) * row,
                    decoded + static_cast<size_t>(y) * row, row);
    stbi_image_free(decoded);
    // Members change only from here on, after the last failure return, so a refused file leaves
    // the old picture whole.
    _width = w;
    _height = h;
    _format = TextureFormat::RGBA8;
    _rowStride = w * 4;
    DropExternal();
    _pixels = std::move(px);
    ++_revision;
    return true;
}

bool Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A zero width or height is accepted with an empty vector, which makes an empty picture.
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return false;
    _width = width;
    _height = height;
    _format = TextureFormat::RGBA8;
    _rowStride = width * 4;
    DropExternal();
    _pixels = std::move(rgba);
    ++_revision;
    return true;
}

size_t Texture2D::NeededBytes(int width, int height, TextureFormat format, int& rowStride) {
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) return 0;
    const int bpp = BytesPerPixel(format);
    const int packed = width * bpp;
    if (rowStride == 0) rowStride = packed;
    // The GL side gives the stride in whole pixels.
    if (rowStride < packed || rowStride % bpp != 0) return 0;
    // The last row needs no padding after it. A 3 x 2 RG8 picture with a stride of 8 needs 8 x 1 +
    // 6 = 14 bytes, not 16.
    return static_cast<size_t>(rowStride) * static_cast<size_t>(height - 1) +
           static_cast<size_t>(packed);
}

bool Texture2D::SwapPixels(int width, int height, TextureFormat format,
                           std::vector<uint8_t>& pixels, int rowStride) {
    // Turns a rowStride of 0 into the packed stride, and that is the value stored below.
    const size_t needed = NeededBytes(width, height, format, rowStride);
    if (needed == 0 || pixels.size() < needed) return false;
    DropExternal();
    _width = width;
    _height = height;
    _format = format;
    _rowStride = rowStride;
    // The caller gets back whatever the texture owned, which is empty after external pixels were
    // shown, so it must size the vector again before filling it.
    _pixels.swap(pixels);
    ++_revision;
    return true;
}

bool Texture2D::SetExternalPixels(int width, int height, TextureFormat format, const uint8_t* data,
                                  int rowStride, std::shared_ptr<const void> keepAlive) {
    if (!data || !keepAlive || NeededBytes(width, height, format, rowStride) == 0) return false;
    _width = width;
    _height = height;
    _format = format;
    _rowStride = rowStride;
    // The texture's own buffer is not needed while it shows the external memory.
    _pixels.clear();
    // The pointer moves to the new memory before the assignment below lets go of the old handle,
    // so it never points at freed bytes.
    _external = data;
    _keepAlive = std::move(keepAlive);
    ++_revision;
    return true;
}

// The revision stays as it is: a bump would ask for another upload when no bytes are left to send.
// Owned pixels are not touched.
void Texture2D::ReleaseExternalPixels() {
    DropExternal();
}

void Texture2D::DropExternal() {
    _external = nullptr;
    _keepAlive.reset();
}

std::span<const uint8_t> Texture2D::pixelData() const {
    if (_external) {
        // NeededBytes may write to its stride argument, so this const method passes a copy.
        int stride = _rowStride;
        return {_external, NeededBytes(_width, _height, _format, stride)};
    }
    return {_pixels.data(), _pixels.size()};
}

void Texture2D::OwnPixels() {
    int stride = _rowStride;
    const size_t needed = NeededBytes(_width, _height, _format, stride);
    if (_external) {
        const std::span<const uint8_t> from = pixelData();
        // Copy first, then drop: the span points into memory that the handle may be the last to
        // hold.
        _pixels.assign(from.begin(), from.end());
        DropExternal();
    } else if (_pixels.size() < needed) {
        _pixels.resize(needed, 0);
    }
}

std::vector<uint8_t>& Texture2D::mutablePixels() {
    OwnPixels();
    return _pixels;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const int bpp = BytesPerPixel(_format);
    // Rows are found by stride, not width: in an RG8 picture with a stride of 16, pixel (3, 2)
    // starts at 2 x 16 + 3 x 2 = 38.
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(_rowStride) +
                      static_cast<size_t>(x) * static_cast<size_t>(bpp);
    // Procedural art sets every pixel: owned pixels take one comparison.
    if (_external || at + static_cast<size_t>(bpp) > _pixels.size()) OwnPixels();
    uint8_t rgba[4];
    c.ToRGBA8(rgba);
    // Copies just the leading channels the format has: red for R8, red and green for RG8.
    std::memcpy(&_pixels[at], rgba, static_cast<size_t>(bpp));
    ++_revision;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::clear;
    const int bpp = BytesPerPixel(_format);
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(_rowStride) +
                      static_cast<size_t>(x) * static_cast<size_t>(bpp);
    const std::span<const uint8_t> bytes = pixelData();
    if (at + static_cast<size_t>(bpp) > bytes.size()) return Color::clear;  // on the GPU only
    const uint8_t* p = bytes.data() + at;
    switch (_format) {
        case TextureFormat::R8:
            return Color::FromRGBA8(p[0], 0, 0, 255);
        case TextureFormat::RG8:
            return Color::FromRGBA8(p[0], p[1], 0, 255);
        case TextureFormat::RGBA8:
            break;
    }
    return Color::FromRGBA8(p[0], p[1], p[2], p[3]);
}

void Texture2D::Resize(int width, int height, const Color& fill) {
    // Negative sizes become 0, giving an empty picture.
    _width = std::max(0, width);
    _height = std::max(0, height);
    _format = TextureFormat::RGBA8;
    _rowStride = _width * 4;
    DropExternal();
    uint8_t c[4];
    fill.ToRGBA8(c);
    _pixels.resize(static_cast<size_t>(_width) * _height * 4);
    // Writes every pixel, since resize alone would keep the old contents wherever the buffer
    // already reached.
    for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], c, 4);
    ++_revision;
}

}  // namespace engine
