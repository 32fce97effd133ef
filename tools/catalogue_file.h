#pragma once
// The catalogue file the application reads, as both the demo generator and spherecast-publish
// write it: the head (versions, date, language and region) and the two lists of entries. Each
// writer makes its own entries; the file around them is written here only, so the two stay the
// same format byte for byte.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace demo {

struct CatalogueFile {
    std::string_view language;
    std::string_view region;
    std::int64_t date = 0;  // Unix seconds
    // The plain movies' entries ("movie_list") and the branching movies' entries
    // ("add_json"."custom_movie_list"), each in the order they are listed.
    nlohmann::ordered_json movies = nlohmann::ordered_json::array();
    nlohmann::ordered_json customMovies = nlohmann::ordered_json::array();
};

// The file's text: two-space indented, ending with a newline.
std::string CatalogueFileJson(const CatalogueFile& file);

}  // namespace demo
