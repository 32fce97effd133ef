#pragma once
// The movie module's reader of text subtitle tracks (media_module.h, readTextSubtitles).
#include <atomic>
#include <string>
#include <vector>

#include "engine/video/media_module.h"

namespace engine::video {

bool ReadTextSubtitles(const std::string& path, const std::atomic<bool>& stop,
                       std::vector<TextSubtitleStream>& out, std::string& error);

}  // namespace engine::video
