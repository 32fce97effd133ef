#pragma once
// How file and folder names on the device are derived from a catalogue entry. Every derived name
// must stay inside its folder: a name that is empty, ".", "..", or holds a path separator or NUL
// is refused (std::nullopt), so a hostile catalogue can never reach outside the cache folders.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/records/movie_params.h"

namespace Models {

inline constexpr const char* kMovieListFile = "movie_list.json";
inline constexpr const char* kMovieFilesFile = "movie_files.json";
inline constexpr const char* kThumbDir = "thumb";
inline constexpr const char* kMovieDir = "movie";
inline constexpr const char* kTempDownloadExtension = ".tmp";

// True when name can be used as one file or folder name inside a folder.
bool IsSafeFileName(std::string_view name);
// The unpacker's working folders ("<folder>.unpacking-XXXXXX", and "....old" beside them).
bool IsUnpackingFolderName(std::string_view name);
// Names the store's own temporary files use (download ".tmp" files, the atomic writer's
// temporaries, unpack folders): the start-up reconciliation deletes them, so no movie may have one.
bool IsTemporaryName(std::string_view name);

// The last component after the last '/' and that name without its last dot and what follows;
// no safety check (use the naming functions below for names that reach the disk).
std::string PathFileName(std::string_view path);
std::string PathFileNameWithoutExtension(std::string_view path);

// File name of `thumb`: "a/b/t01.jpg" -> "t01.jpg".
std::optional<std::string> ThumbFileName(const MovieParams& entry);
// File name of `movie`: "a/b/clip01.mp4" -> "clip01.mp4".
std::optional<std::string> MovieFileName(const MovieParams& entry);
// File name of `archive`: "x/story.zip" -> "story.zip".
std::optional<std::string> CustomMovieArchiveFileName(const MovieParams& entry);
// File name without extension of `archive`: "x/story.zip" -> "story".
std::optional<std::string> CustomMovieDirectoryName(const MovieParams& entry);
// The name under which the entry is kept in the local store: MovieFileName for a plain movie,
// CustomMovieDirectoryName for a branching one.
std::optional<std::string> StoredMovieName(const MovieParams& entry);

// dir + "/" + name, or nullopt when name is not a safe file name.
std::optional<std::string> SafeJoin(std::string_view dir, std::string_view name);

// Temporary download file name from a local time: "yyMMddHHmmss.tmp".
std::string TempDownloadFileName(const std::tm& localTime);
// The same for the current local time.
std::string TempDownloadFileName();

}  // namespace Models
