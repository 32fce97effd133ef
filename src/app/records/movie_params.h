#pragma once
// One catalogue entry. Fields carry the exact JSON keys of the catalogue; the properties are the
// names the rest of the application reads them by.
#include <cstdint>
#include <string>

#include "app/records/types.h"

namespace Models {

struct MovieParams {
    int64_t date = 0;  // publication time, Unix seconds (UTC)
    int32_t id = 0;    // replaced by the entry's position after loading
    std::string title;
    bool disclaimer = false;
    std::string thumb;
    std::string movie;
    Types::MovieListCategoryID category_id = Types::MovieListCategoryID::All;
    std::string category_name;
    std::string archive;
    std::string content_type;
    std::string lang;
    std::string region;

    const std::string& thumbPath() const { return thumb; }
    const std::string& moviePath() const { return movie; }
    const std::string& archivePath() const { return archive; }
    const std::string& contentType() const { return content_type; }
    const std::string& categoryName() const { return category_name; }
    Types::MovieListCategoryID categoryID() const { return category_id; }
    // Any non-empty content type marks a branching movie, whatever `movie` holds.
    bool isCustomMovie() const { return !content_type.empty(); }

    template <class V>
    void Fields(V& v) {
        v("date", date);
        v("id", id);
        v("title", title);
        v("disclaimer", disclaimer);
        v("thumb", thumb);
        v("movie", movie);
        v("category_id", category_id);
        v("category_name", category_name);
        v("archive", archive);
        v("content_type", content_type);
        v("lang", lang);
        v("region", region);
    }
};

}  // namespace Models
