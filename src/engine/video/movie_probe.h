#pragma once
// Whether a file is a movie this player can show: it opens, holds a video stream and decodes a
// first picture. Blocks for up to the limit (the decoding runs on a decoder thread of its own),
// so callers run it on a worker, never on the main thread.
#include <chrono>
#include <string>

namespace engine::video {

// Empty when the file is playable; otherwise why not, in a few words ("no such file",
// "... has no video that can be decoded", "it holds no picture", "no picture within 10 s", or
// that the movie module is missing). The decoding library's own messages stay quiet meanwhile.
std::string ProbeMovie(const std::string& path,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace engine::video
