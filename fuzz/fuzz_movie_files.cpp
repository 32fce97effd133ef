// movie_files.json: the store of movies kept on the device, rewritten after every download.
#include "app/records/movie_file_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    auto list = Models::ReadMovieFileList(scfuzz::Text(data, size));
    if (!list) {
        FUZZ_CHECK(!list.error().empty(), "a refused store says why");
        return 0;
    }
    const Models::MovieFileList& files = list.value();
    scfuzz::CheckRoundTrip(files);

    // What the store writes is what it reads next time.
    const std::string written = Models::WriteMovieFileList(files);
    auto reread = Models::ReadMovieFileList(written);
    FUZZ_CHECK(reread.ok(), "the written store reads back");
    FUZZ_CHECK(Models::WriteMovieFileList(reread.value()) == written,
               "the store survives a round trip");

    // The look-up finds the first entry of a name, never a later one.
    const size_t probes = std::min<size_t>(files.movieFile().size(), 16);
    for (size_t i = 0; i < probes; ++i) {
        const int32_t found = files.SearchFileName(files.movieFile()[i].movie);
        FUZZ_CHECK(found >= 0 && static_cast<size_t>(found) <= i, "a stored name is found first");
        FUZZ_CHECK(
            files.movieFile()[static_cast<size_t>(found)].movie == files.movieFile()[i].movie,
            "the name found is the name asked for");
    }
    return 0;
}
