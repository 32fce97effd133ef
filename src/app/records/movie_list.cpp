/*
 * Finds a catalogue entry by the name its movie has on the device, and converts the catalogue to
 * and from JSON text.
 */
#include "app/records/movie_list.h"

#include "app/records/file_naming.h"
#include "engine/core/json_record.h"
#include "engine/core/log.h"

namespace Models {

// Only movie_list is searched, not add_json.custom_movie_list. An entry with a content type and
// the archive "x/story.zip" matches "story"; its `movie` is then ignored.
int32_t MovieList::SearchFileName(std::string_view fileName) const {
    for (size_t i = 0; i < movie_list.size(); ++i) {
        const MovieParams& entry = movie_list[i];
        std::string name;
        if (!entry.isCustomMovie()) {
            name = PathFileName(entry.movie);
            engine::Log::Info("fname:" + name);
        } else {
            name = PathFileNameWithoutExtension(entry.archive);
            engine::Log::Info("dname:" + name);
        }
        if (name == fileName) return static_cast<int32_t>(i);
    }
    return -1;
}

engine::Result<MovieList> ReadMovieList(std::string_view text, std::string_view source) {
    return engine::json::ReadRecord<MovieList>(text, source);
}

std::string WriteMovieList(const MovieList& list) {
    return engine::json::WriteRecord(list);
}

}  // namespace Models
