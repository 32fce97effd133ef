/*
 * Encodes an RGBA picture as PNG in memory and then hands the finished bytes to an atomic file
 * write, so a failed encode never touches the target path.
 */
#include "engine/gl/screenshot.h"

#include "engine/core/files.h"
#include "engine/core/format.h"

// The only image writer in the GL library; static, so no other copy can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::gl {

Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widened before multiplying, so a large picture cannot overflow int. A 2 x 2 picture needs 16
    // bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return Status::Fail("no picture to write");
    std::string png;
    // Appends, so the encoder may deliver its output in one piece or several.
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4))
        return Status::Fail("the picture could not be encoded");
    Status written = files::WriteAtomic(path, png);
    if (!written) return Status::Fail(Fmt("cannot write {0}: {1}", path, written.error()));
    return {};
}

}  // namespace engine::gl
