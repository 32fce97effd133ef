#pragma once
// PNG files of what the window shows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine::gl {

// rgba: width x height pixels, top row first. Written through a temporary file and a rename, so
// a half-written picture never stands under the name.
Status WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::gl
