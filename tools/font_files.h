#pragma once

#include <filesystem>
#include <vector>

namespace demo {

struct FontFile {
    std::filesystem::path path;
    int faceIndex = 0;  // the face within a font collection
};

// Font files for the demo's texts, found through fontconfig, best first: a bold sans-serif
// for Latin text, then one that covers Chinese. Empty when fontconfig finds nothing.
std::vector<FontFile> FindFontFiles();

}  // namespace demo
