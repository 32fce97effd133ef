#pragma once
// Where the catalogue file of a language and region lives in the content folder.

#include <optional>
#include <string>
#include <string_view>

namespace server {

// The folder of the content folder that holds one catalogue file per language and region.
inline constexpr std::string_view kCatalogueFolder = "catalogue";

// The request path of the catalogue file for a language and region code,
// "/catalogue/movie_list_en_us.json"; nothing when a code is not 1 to 16 lowercase letters,
// so a code can never name another file.
std::optional<std::string> CataloguePathFor(std::string_view language, std::string_view region);

}  // namespace server
