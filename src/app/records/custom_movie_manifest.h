#pragma once
// manifest.json at the top of an unpacked branching movie.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace Models {

struct Section {
    float seconds = 0;               // time in the section at which the choice is offered
    std::string movie;               // file name relative to the unpacked folder
    std::vector<int32_t> nextIndex;  // sections the two choices lead to; empty at an ending

    template <class V>
    void Fields(V& v) {
        v("seconds", seconds);
        v("movie", movie);
        v("nextIndex", nextIndex);
    }
};

struct CustomMovieManifest {
    // The kind of branching movie the player knows.
    static constexpr const char* kTypeTallowby2018 = "tallowby2018";

    std::string type;
    std::vector<Section> sections;

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("sections", sections);
    }
};

engine::Result<CustomMovieManifest> ReadCustomMovieManifest(std::string_view text,
                                                            std::string_view source = {});

}  // namespace Models
