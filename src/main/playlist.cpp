/*
 * Turns the viewer's arguments into one flat list of absolute paths, with a reason for what was
 * left out. Each argument is made absolute, then looked up on disk: a plain folder is expanded
 * through AddFolder, and whatever else exists is passed on as it is.
 */
#include "main/playlist.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

bool LooksLikeMovie(const std::string& name) {
    static constexpr std::array<std::string_view, 9> kEndings = {
        ".mp4", ".mkv", ".webm", ".mov", ".m4v", ".avi", ".ts", ".mpg", ".mpeg"};
    // Only the last ending counts: "a.mkv.MP4" gives ".mp4", while a file named just ".mp4" has no
    // extension and is refused.
    std::string lower = fs::path(name).extension().string();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kEndings.begin(), kEndings.end(), lower) != kEndings.end();
}

namespace {

// Removes "." and ".." by text alone, without resolving links: "x/../b.mp4" in /v becomes
// "/v/b.mp4".
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path whole = fs::absolute(path, ec);
    return ec ? path : whole.lexically_normal().string();
}

void AddFolder(const std::string& folder, Playlist& list) {
    std::vector<std::string> movies;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        list.problems.emplace_back(folder, "cannot be read (" + ec.message() + ")");
        return;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // A read error midway ends the listing but keeps the movies found so far.
        if (ec) break;
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        if (LooksLikeMovie(it->path().filename().string())) movies.push_back(it->path().string());
    }
    if (movies.empty()) {
        list.problems.emplace_back(
            folder, "a folder with no movies in it (nor the manifest.json of a branching movie)");
        return;
    }
    // Directory order is unspecified. The sort goes by character, so "10.mp4" comes before
    // "2.mp4".
    std::sort(movies.begin(), movies.end());
    list.items.insert(list.items.end(), movies.begin(), movies.end());
}

}  // namespace

Playlist ExpandPlayArguments(const std::vector<std::string>& arguments) {
    Playlist list;
    list.items.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        const std::string path = Absolute(argument);
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (!fs::exists(status)) {
            list.problems.emplace_back(path, "no such file or folder");
        } else if (fs::is_directory(status) && !fs::exists(fs::path(path) / "manifest.json", ec)) {
            AddFolder(path, list);
        } else {
            // Endings are not checked here: a file named outright is listed whatever it is called.
            list.items.push_back(path);
        }
    }
    return list;
}
