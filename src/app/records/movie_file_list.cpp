/*
 * Finds a stored movie by a linear search over exact names, and converts the store to and from
 * JSON text; the callers handle the files themselves.
 */
#include "app/records/movie_file_list.h"

#include "engine/core/json_record.h"

namespace Models {

int32_t MovieFileList::SearchFileName(std::string_view fileName) const {
    for (size_t i = 0; i < movie_file.size(); ++i) {
        if (movie_file[i].movie == fileName) return static_cast<int32_t>(i);
    }
    return -1;
}

engine::Result<MovieFileList> ReadMovieFileList(std::string_view text, std::string_view source) {
    return engine::json::ReadRecord<MovieFileList>(text, source);
}

std::string WriteMovieFileList(const MovieFileList& list) {
    return engine::json::WriteRecord(list, 2);
}

}  // namespace Models
