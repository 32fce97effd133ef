#pragma once
// The catalogue (movie_list.json, and the body of the catalogue reply).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/movie_params.h"
#include "engine/core/result.h"

namespace Models {

// The catalogue's extension object; holds the branching movies.
struct AddJson {
    std::vector<MovieParams> custom_movie_list;

    template <class V>
    void Fields(V& v) {
        v("custom_movie_list", custom_movie_list);
    }
};

struct MovieList {
    // Catalogues of this format version or newer need a newer application.
    static constexpr int32_t kSupportedFormatLimit = 3;

    int32_t version = 0;
    int32_t android_version = 0;
    int32_t ios_version = 0;
    int64_t date = 0;
    std::string language;
    std::string region;
    std::vector<MovieParams> movie_list;
    AddJson add_json;

    int32_t formatVersion() const { return android_version; }
    bool formatSupported() const { return android_version < kSupportedFormatLimit; }
    const std::vector<MovieParams>& movieList() const { return movie_list; }
    std::vector<MovieParams>& movieList() { return movie_list; }
    void setMovieList(std::vector<MovieParams> list) { movie_list = std::move(list); }
    const std::vector<MovieParams>& customMovieList() const { return add_json.custom_movie_list; }
    std::vector<MovieParams>& customMovieList() { return add_json.custom_movie_list; }
    void setCustomMovieList(std::vector<MovieParams> list) {
        add_json.custom_movie_list = std::move(list);
    }

    // Index of the first entry of movie_list whose stored name (file name of `movie` for a plain
    // movie, file name without extension of `archive` for a branching one) equals fileName
    // exactly; -1 if none. Logs "fname:" / "dname:" with each name it looks at.
    int32_t SearchFileName(std::string_view fileName) const;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("android_version", android_version);
        v("ios_version", ios_version);
        v("date", date);
        v("language", language);
        v("region", region);
        v("movie_list", movie_list);
        v("add_json", add_json);
    }
};

// source names the file or reply in the warnings about mistyped fields.
engine::Result<MovieList> ReadMovieList(std::string_view text, std::string_view source = {});
std::string WriteMovieList(const MovieList& list);

}  // namespace Models
