#pragma once

#include <filesystem>
#include <string>

#include "tools/image.h"

namespace demo {

// Encodes the image as PNG and writes it atomically. False, with error, on failure.
bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error);

}  // namespace demo
