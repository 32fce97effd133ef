#pragma once
// The store of movies on the device (movie_files.json), in the order they were added.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/movie_file.h"
#include "engine/core/result.h"

namespace Models {

struct MovieFileList {
    std::vector<MovieFile> movie_file;

    const std::vector<MovieFile>& movieFile() const { return movie_file; }
    std::vector<MovieFile>& movieFile() { return movie_file; }

    // Index of the first entry whose `movie` equals fileName exactly; -1 if none.
    int32_t SearchFileName(std::string_view fileName) const;

    template <class V>
    void Fields(V& v) {
        v("movie_file", movie_file);
    }
};

// source names the file in the warnings about mistyped fields.
engine::Result<MovieFileList> ReadMovieFileList(std::string_view text,
                                                std::string_view source = {});
std::string WriteMovieFileList(const MovieFileList& list);

}  // namespace Models
