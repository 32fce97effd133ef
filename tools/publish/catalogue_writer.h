#pragma once
// The catalogue files the application reads, one per language and region.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/publish/description.h"

namespace publish {

// One movie as the catalogues name it: paths relative to the content folder.
struct PublishedMovie {
    const MovieDescription* movie = nullptr;
    std::string file;       // movie/<id>.mp4, or archive/<id>.zip for a branching movie
    std::int64_t size = 0;  // bytes of that file, for the download's progress
    std::map<std::string, std::string> thumbs;  // by language
};

std::string CataloguePath(std::string_view language, std::string_view region);

// The catalogue of a language and region: the movies offered there, newest first (in the
// description's order on the same date). Its date is the newest movie's, so the same movies give
// the same bytes at every run.
std::string CatalogueJson(std::string_view language, std::string_view region,
                          const std::vector<PublishedMovie>& movies);

}  // namespace publish
