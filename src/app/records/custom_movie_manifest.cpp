/*
 * Parses the text of a branching movie's manifest into its record; a failed read comes back in the
 * Result.
 */
#include "app/records/custom_movie_manifest.h"

#include "engine/core/json_record.h"

namespace Models {

engine::Result<CustomMovieManifest> ReadCustomMovieManifest(std::string_view text,
                                                            std::string_view source) {
    return engine::json::ReadRecord<CustomMovieManifest>(text, source);
}

}  // namespace Models
