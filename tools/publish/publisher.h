#pragma once
// spherecast-publish SOURCE --out CONTENT: a source folder of movies and its description turned
// into a content folder the server serves as it is.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace publish {

struct PublishOptions {
    std::filesystem::path source;
    std::filesystem::path out;
    std::int64_t now = 0;  // Unix seconds: "today" for movies without a date
    unsigned threads = 0;  // 0: one per core
    bool progress = false;
};

struct PublishReport {
    bool ok = false;
    std::string error;  // one line naming the file at fault
    std::vector<std::string> warnings;
    std::vector<std::string> probes;  // each movie file opened: "FILE: 3840x1920, 60.0 s, ..."
    int movies = 0;
    int catalogues = 0;
    int written = 0;   // files made or replaced
    int kept = 0;      // files left as they were
    int removed = 0;   // files of an earlier run no catalogue names any more
    int rendered = 0;  // thumbnails drawn
    int probed = 0;    // movie files opened and decoded
};

// Everything is made beside the content folder first; only a run without a fault moves its
// files into place, so a failed run leaves the folder as it was.
PublishReport Publish(const PublishOptions& options);

}  // namespace publish
