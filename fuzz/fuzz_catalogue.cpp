// The catalogue: the server's reply to the catalogue request, and movie_list.json, the copy kept
// for offline starts. Both go through MovieListLoader::Parse.
#include "app/content/movie_list_loader.h"
#include "fuzz_check.h"
#include "naming_checks.h"

// Reads the same text twice, through the loader and directly with ReadMovieList, and takes the
// direct result as the reference for what the loader's merge may do. The reference must survive
// being written and read again. The merged list is then compared with it entry by entry, and short
// lists are also searched by name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    const std::string_view text = scfuzz::Text(data, size);
    auto parsed = Services::MovieListLoader::Parse(text);
    auto raw = Models::ReadMovieList(text);
    // This is also what lets raw be used below without a test of its own: once parsed is good, raw
    // is good too.
    FUZZ_CHECK(parsed.ok() == raw.ok(), "the loader accepts exactly the readable catalogues");
    if (!parsed) {
        FUZZ_CHECK(!parsed.error().empty(), "a refused catalogue says why");
        return 0;
    }
    scfuzz::CheckRoundTrip(raw.value());
    const std::string written = Models::WriteMovieList(raw.value());
    auto reread = Models::ReadMovieList(written);
    FUZZ_CHECK(reread.ok() && Models::WriteMovieList(reread.value()) == written,
               "the saved catalogue reads back the same");

    const Models::MovieList& list = parsed.value();
    FUZZ_CHECK(list.customMovieList().empty(), "branching movies are merged into the list");
    FUZZ_CHECK(list.movieList().size() == raw->movieList().size() + raw->customMovieList().size(),
               "no entry is lost or added by the merge");
    for (size_t i = 0; i < list.movieList().size(); ++i) {
        const Models::MovieParams& entry = list.movieList()[i];
        FUZZ_CHECK(entry.id == static_cast<int32_t>(i), "entries are numbered by position");
        // Plain movies come first, then the branching ones: with 3 plain and 2 branching entries,
        // index 4 is checked against customMovieList()[1].
        const Models::MovieParams& source =
            i < raw->movieList().size() ? raw->movieList()[i]
                                        : raw->customMovieList()[i - raw->movieList().size()];
        FUZZ_CHECK(entry.movie == source.movie && entry.archive == source.archive &&
                       entry.thumb == source.thumb && entry.content_type == source.content_type,
                   "the merge keeps the entries in order");
        scfuzz::CheckEntryNames(entry);
    }
    // The store's look-up by name finds the first entry carrying it (bounded: it logs per entry).
    if (list.movieList().size() <= 32) {
        for (size_t i = 0; i < list.movieList().size(); ++i) {
            const Models::MovieParams& entry = list.movieList()[i];
            // A branching movie is looked up by its archive's name without the extension, any
            // other by its movie's file name with it.
            const std::string name = entry.isCustomMovie()
                                         ? Models::PathFileNameWithoutExtension(entry.archive)
                                         : Models::PathFileName(entry.movie);
            const int32_t found = list.SearchFileName(name);
            // Names may repeat, so the result can be smaller than i: if entries 1 and 4 share a
            // name, the probe for 4 may return 1.
            FUZZ_CHECK(found >= 0 && static_cast<size_t>(found) <= i,
                       "an entry's name is found first");
        }
    }
    (void)list.formatSupported();
    return 0;
}
