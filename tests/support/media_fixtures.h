#pragma once
// Movie fixtures made by the ffmpeg command at test time: files with odd timing (sound that
// starts late, holes in the sound), files that are not movies (sound only, random bytes) and
// movies cut short.
#include <string>
#include <vector>

namespace sctest {

// Runs `ffmpeg -v error -nostdin -y ARGS...` (no shell); false, with its error output, when it
// fails.
bool RunFfmpeg(const std::vector<std::string>& args, std::string& error);

// Keeps the first fraction of a file's bytes in a file at out.
bool CutFile(const std::string& in, const std::string& out, double fraction);

// Writes count bytes of a fixed pseudo-random sequence.
void WriteNoise(const std::string& path, size_t count);

}  // namespace sctest
