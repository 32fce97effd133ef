/*
 * Builds the JSON text of one catalogue from the published movies. The movies offered in the
 * language and region are picked, sorted and numbered, then written as entries into one of two
 * lists, for plain or branching movies. Nothing is written to disk here: CataloguePath gives the
 * relative path that belongs to the text.
 */
#include "tools/publish/catalogue_writer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/catalogue_file.h"
#include "tools/demo_catalogue.h"

namespace publish {
namespace {

// Both lists must hold the code, so a movie with an empty language or region list is offered
// nowhere.
bool Offered(const MovieDescription& movie, std::string_view language, std::string_view region) {
    return std::find(movie.languages.begin(), movie.languages.end(), language) !=
               movie.languages.end() &&
           std::find(movie.regions.begin(), movie.regions.end(), region) != movie.regions.end();
}

}  // namespace

std::string CataloguePath(std::string_view language, std::string_view region) {
    return "catalogue/movie_list_" + std::string(language) + "_" + std::string(region) + ".json";
}

std::string CatalogueJson(std::string_view language, std::string_view region,
                          const std::vector<PublishedMovie>& movies) {
    // Pointers into movies, valid for this call; each element's movie pointer must be set, as it
    // is dereferenced without a test.
    std::vector<const PublishedMovie*> offered;
    for (const PublishedMovie& m : movies) {
        if (Offered(*m.movie, language, region)) offered.push_back(&m);
    }
    // The stable sort is what keeps the given order among movies of the same date.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const PublishedMovie* a, const PublishedMovie* b) {
                         return a->movie->date > b->movie->date;
                     });
    // Stays 0 when no movie is offered.
    std::int64_t newest = 0;
    for (const PublishedMovie* m : offered) newest = std::max(newest, m->movie->date);

    demo::CatalogueFile file;
    file.language = language;
    file.region = region;
    file.date = newest;
    // Ids are positions in this one catalogue, starting at 1 and running on across both lists. A
    // movie that is second here can have id 1 in a region where the newer one is not offered.
    int id = 0;
    for (const PublishedMovie* m : offered) {
        const MovieDescription& movie = *m->movie;
        const bool branching = movie.branching();
        nlohmann::ordered_json entry;
        entry["date"] = movie.date;
        entry["id"] = ++id;
        entry["title"] = movie.TitleFor(language);
        entry["disclaimer"] = movie.disclaimer;
        // at() throws if the movie has no thumbnail for this language, so thumbs must be filled
        // for each language the movie is offered in.
        entry["thumb"] = m->thumbs.at(std::string(language));
        // Either movie or archive carries the path and the other stays empty; the size key below
        // follows the same choice.
        entry["movie"] = branching ? "" : m->file;
        entry["category_id"] = movie.categoryId;
        entry["category_name"] = demo::CategoryNameFor(movie.categoryId, language);
        entry["archive"] = branching ? m->file : "";
        entry["content_type"] = branching ? demo::kBranchingType : "";
        entry["lang"] = language;
        entry["region"] = region;
        entry[branching ? "archive_size" : "movie_size"] = m->size;
        (branching ? file.customMovies : file.movies).push_back(std::move(entry));
    }
    return demo::CatalogueFileJson(file);
}

}  // namespace publish
