/*
 * Builds the slash-led path of a catalogue file from a language and a region code, or gives
 * nothing when either code is refused.
 */
#include "server/catalogue_file.h"

namespace server {
namespace {

// Accepts 1 to 16 lower-case ASCII letters, so a code cannot bring a slash, dot or underscore into
// the path; "EN" is refused, not folded.
bool IsCode(std::string_view code) {
    if (code.empty() || code.size() > 16) return false;
    for (char c : code) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> CataloguePathFor(std::string_view language, std::string_view region) {
    if (!IsCode(language) || !IsCode(region)) return std::nullopt;
    std::string path = "/";
    path += kCatalogueFolder;
    path += "/movie_list_";
    path += language;
    path += "_";
    path += region;
    path += ".json";
    return path;
}

}  // namespace server
