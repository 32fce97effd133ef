#pragma once
// What the viewer plays from its arguments: files in the order given, a folder holding a
// manifest.json as one branching movie, any other folder as its movies sorted by name.
#include <string>
#include <utility>
#include <vector>

struct Playlist {
    std::vector<std::string> items;  // absolute paths
    // (path, reason), one per argument left out.
    std::vector<std::pair<std::string, std::string>> problems;
};

// Arguments that name nothing, and folders without a movie, go to problems; the rest keep their
// order. Nothing is opened: a file is looked at by its name and kind only.
Playlist ExpandPlayArguments(const std::vector<std::string>& arguments);

// A movie file by its name's ending (.mp4, .mkv, .webm, .mov, .m4v, .avi, .ts, .mpg, .mpeg),
// in any case.
bool LooksLikeMovie(const std::string& name);
