#pragma once
// Subtitle files beside a movie and the tracks inside it, read into Tracks. Runs on a worker: it
// reads files and, for the tracks inside the movie, the whole movie's packets.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/video/media_module.h"
#include "engine/video/subtitles/subtitle_track.h"

namespace engine::video::subtitles {

// A bigger file is no subtitle file.
inline constexpr size_t kMaxFileBytes = 64u << 20;

// movie.srt, movie.en.srt, movie.English.vtt, movie.ass, movie.ssa beside movie.mp4 (any case
// of the extension), by name; at most 16.
std::vector<std::string> FindSidecarFiles(const std::string& moviePath);

// Reads an SRT, WebVTT or ASS/SSA file (by its extension, else by its content). Null when
// nothing in it can be shown. Logs one line for the file: what was read, or why it was
// skipped, and what was left out or converted.
std::optional<Track> LoadSubtitleFile(const std::string& path);

// The same from bytes already read (name for the log and the format's guess).
std::optional<Track> TrackFromBytes(const std::string& name, std::string_view bytes);

// A text track the movie module read from the movie.
std::optional<Track> TrackFromStream(const std::string& moviePath, const TextSubtitleStream& s);

// Everything for one movie: the --sub file first (when given), then the files beside it, then
// the tracks inside it. stop cuts the reading of the movie short.
std::vector<Track> LoadTracksFor(const std::string& moviePath, const std::string& extraFile,
                                 const std::atomic<bool>& stop);

}  // namespace engine::video::subtitles
