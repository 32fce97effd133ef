#pragma once
// One movie kept on the device (an entry of movie_files.json).
#include <string>

#include "app/records/types.h"

namespace Models {

struct MovieFile {
    std::string thumb;  // file name in the thumbnail folder
    std::string movie;  // file name in the movie folder, or folder name of a branching movie
    // An absent key reads as 0, like every other number of these files (the store always
    // writes both).
    Types::LanguageType lang_type = Types::LanguageType::TraditionalChinese;
    Types::RegionType region_type = Types::RegionType::NorthAmerica;
    Types::MovieListCategoryID category_id = Types::MovieListCategoryID::All;
    bool is_custom_movie = false;

    const std::string& thumbPath() const { return thumb; }
    const std::string& moviePath() const { return movie; }
    Types::LanguageType languageType() const { return lang_type; }
    Types::RegionType regionType() const { return region_type; }
    Types::MovieListCategoryID categoryID() const { return category_id; }
    bool isCustomMovie() const { return is_custom_movie; }

    template <class V>
    void Fields(V& v) {
        v("thumb", thumb);
        v("movie", movie);
        v("lang_type", lang_type);
        v("region_type", region_type);
        v("category_id", category_id);
        v("is_custom_movie", is_custom_movie);
    }
};

}  // namespace Models
