#include "tools/png_writer.h"

#include <mutex>

#include "tools/file_output.h"

// Static, so the engine's own copy of the writer can be linked beside this one.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace demo {
namespace {

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error) {
    // One filter and light compression: the thumbnails are small either way, and trying every
    // filter on every row is most of the generator's work.
    static std::once_flag configured;
    std::call_once(configured, [] {
        stbi_write_png_compression_level = 4;
        stbi_write_force_png_filter = 4;  // Paeth
    });
    std::string bytes;
    if (!stbi_write_png_to_func(Append, &bytes, image.width(), image.height(), 3, image.data(),
                                image.stride())) {
        error = "cannot encode " + file.string();
        return false;
    }
    return WriteFileAtomically(file, bytes, error);
}

}  // namespace demo
