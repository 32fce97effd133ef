/*
 * Builds the catalogue text through an ordered JSON object, so the keys come out as assigned here
 * and reordering the lines changes the bytes.
 */
#include "tools/catalogue_file.h"

namespace demo {

std::string CatalogueFileJson(const CatalogueFile& file) {
    nlohmann::ordered_json list;
    list["version"] = 1;
    list["android_version"] = 2;
    list["ios_version"] = 1;
    list["date"] = file.date;
    list["language"] = file.language;
    list["region"] = file.region;
    list["movie_list"] = file.movies;
    list["add_json"]["custom_movie_list"] = file.customMovies;
    return list.dump(2) + "\n";
}

}  // namespace demo
