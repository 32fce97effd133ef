/*
 * Turns the paths of a catalogue entry into names for the local store. The naming functions cut a
 * path down to its last component and pass it through Checked, which gives nullopt for a name that
 * IsSafeFileName refuses. StoredMovieName picks between the rule for plain and the rule for
 * branching movies, and SafeJoin repeats the test before it builds a path.
 */
#include "app/records/file_naming.h"

#include <cstdio>

#include "engine/core/files.h"

namespace Models {

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

// The marker counts anywhere in the name, so "story.unpacking-XXXXXX" matches with or without
// ".old" behind it.
bool IsUnpackingFolderName(std::string_view name) {
    return name.find(".unpacking-") != std::string_view::npos;
}

bool IsTemporaryName(std::string_view name) {
    const std::string_view tmp = kTempDownloadExtension;
    // The size test has to come first: for a name shorter than ".tmp" the unsigned subtraction
    // would wrap and substr would throw.
    return (name.size() >= tmp.size() && name.substr(name.size() - tmp.size()) == tmp) ||
           engine::files::IsAtomicTempName(name) || IsUnpackingFolderName(name);
}

std::string PathFileName(std::string_view path) {
    return engine::files::FileName(path);
}

std::string PathFileNameWithoutExtension(std::string_view path) {
    return engine::files::FileNameWithoutExtension(path);
}

namespace {
std::optional<std::string> Checked(std::string name) {
    if (!IsSafeFileName(name)) return std::nullopt;
    return name;
}
}  // namespace

std::optional<std::string> ThumbFileName(const MovieParams& entry) {
    return Checked(PathFileName(entry.thumb));
}

std::optional<std::string> MovieFileName(const MovieParams& entry) {
    return Checked(PathFileName(entry.movie));
}

std::optional<std::string> CustomMovieArchiveFileName(const MovieParams& entry) {
    return Checked(PathFileName(entry.archive));
}

std::optional<std::string> CustomMovieDirectoryName(const MovieParams& entry) {
    // Dropping the extension can leave "." or ".." ("x/..", "x/...zip"); Checked refuses both.
    return Checked(PathFileNameWithoutExtension(entry.archive));
}

std::optional<std::string> StoredMovieName(const MovieParams& entry) {
    return entry.isCustomMovie() ? CustomMovieDirectoryName(entry) : MovieFileName(entry);
}

std::optional<std::string> SafeJoin(std::string_view dir, std::string_view name) {
    if (!IsSafeFileName(name)) return std::nullopt;
    return engine::files::Join(dir, name);
}

std::string TempDownloadFileName(const std::tm& t) {
    char buf[80];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 are written as "24" and "03".
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d", (t.tm_year + 1900) % 100,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return std::string(buf) + kTempDownloadExtension;
}

std::string TempDownloadFileName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TempDownloadFileName(local);
}

}  // namespace Models
