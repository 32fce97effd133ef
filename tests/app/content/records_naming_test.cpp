// Names on the device come from the catalogue paths and must stay inside their folders.
#include <string>

#include "app/records/file_naming.h"
#include "app/records/movie_list.h"
#include "support/test_support.h"

namespace {

using namespace Models;

// Checks how a catalogue path becomes a name on disk: the part after the last slash, and for a
// branching movie that part without its last extension. The name functions return an optional that
// is empty when the result is refused, so callers must test it before joining it to a folder. The
// two helpers build entries with little more than paths, which go through the name functions and,
// at the end, through the catalogue search that relies on the same stored names.
MovieParams Plain(std::string movie, std::string archive = "", std::string thumb = "") {
    MovieParams p;
    p.movie = std::move(movie);
    p.archive = std::move(archive);
    p.thumb = std::move(thumb);
    return p;
}

// The archive comes first here and the movie second, the reverse of Plain. Setting content_type is
// what makes StoredMovieName use the archive.
MovieParams Branching(std::string archive, std::string movie = "") {
    MovieParams p = Plain(std::move(movie), std::move(archive));
    p.content_type = "tallowby2018";
    return p;
}

TEST(RecordsNaming, DerivedNamesOfAPlainAndABranchingMovie) {
    MovieParams plain = Plain("a/b/clip01.mp4", "", "thumbs/t01.jpg");
    EXPECT_EQ(MovieFileName(plain), "clip01.mp4");
    EXPECT_EQ(ThumbFileName(plain), "t01.jpg");
    EXPECT_EQ(StoredMovieName(plain), "clip01.mp4");

    MovieParams branching = Branching("x/story.zip");
    EXPECT_EQ(CustomMovieArchiveFileName(branching), "story.zip");
    EXPECT_EQ(CustomMovieDirectoryName(branching), "story");
    EXPECT_EQ(StoredMovieName(branching), "story");
    EXPECT_EQ(SafeJoin("/cache/movie", *CustomMovieDirectoryName(branching)), "/cache/movie/story");

    // The content type decides, not which path is filled.
    EXPECT_EQ(StoredMovieName(Plain("m/plain.mp4", "x/story.zip")), "plain.mp4");
    EXPECT_EQ(StoredMovieName(Branching("x/story.zip", "m/plain.mp4")), "story");

    // Only the last dot goes; a name without a dot stays whole.
    EXPECT_EQ(CustomMovieDirectoryName(Branching("x/my.story.v2.zip")), "my.story.v2");
    EXPECT_EQ(CustomMovieDirectoryName(Branching("story")), "story");
    EXPECT_EQ(CustomMovieDirectoryName(Branching("x/.hidden.zip")), ".hidden");
}

TEST(RecordsNaming, HostileOrEmptyNamesAreRefused) {
    struct Case {
        const char* path;
        bool movieOk;      // as a plain movie path
        bool directoryOk;  // as an archive path
    };
    // A folder name is checked after its extension is cut, so a good file name can still fail:
    // "..zip" leaves ".", "...zip" leaves ".." and ".zip" leaves nothing. The path with
    // backslashes has no forward slash, so it stays one component and is refused for the
    // backslashes.
    const Case cases[] = {
        {"", false, false},
        {"x/", false, false},
        {"x/..", false, false},
        {"..", false, false},
        {".", false, false},
        {"x/.", false, false},
        {"a\\..\\..\\evil.mp4", false, false},
        {"x/..zip", true, false},
        {"x/...zip", true, false},
        {"x/.zip", true, false},
        {"x/ok.zip", true, true},
        {"../../ok.mp4", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MovieFileName(Plain(c.path)).has_value(), c.movieOk);
        EXPECT_EQ(ThumbFileName(Plain("", "", c.path)).has_value(), c.movieOk);
        EXPECT_EQ(CustomMovieDirectoryName(Branching(c.path)).has_value(), c.directoryOk);
    }
    EXPECT_EQ(MovieFileName(Plain("../../ok.mp4")), "ok.mp4");  // only the last component counts
    // The explicit length of 9 keeps the zero byte and what follows it; built from the bare
    // literal, the string would end at "x/a" and be accepted.
    EXPECT_FALSE(MovieFileName(Plain(std::string("x/a\0b.mp4", 9))).has_value());
    EXPECT_FALSE(SafeJoin("/cache/movie", "..").has_value());
    // SafeJoin takes a single name, so even a harmless subfolder path is refused.
    EXPECT_FALSE(SafeJoin("/cache/movie", "a/b").has_value());
    EXPECT_FALSE(IsSafeFileName(std::string_view("\0", 1)));
    EXPECT_TRUE(IsSafeFileName("clip 01 (final).mp4"));
    // Bytes above 0x7F must pass, or UTF-8 titles could not be stored.
    EXPECT_TRUE(IsSafeFileName("\xE5\xBD\xB1\xE7\x89\x87.mp4"));
}

TEST(RecordsNaming, TemporaryDownloadNameIsTheLocalTimeToTheSecond) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 prints as 03. Each part is padded to
    // two digits.
    t.tm_year = 2018 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(TempDownloadFileName(t), "180301090507.tmp");
    t.tm_year = 2009 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    EXPECT_EQ(TempDownloadFileName(t), "091231235959.tmp");
    std::string now = TempDownloadFileName();
    // The clock decides the digits here, so only the shape is checked: 12 digits plus ".tmp" make
    // 16.
    EXPECT_EQ(now.size(), 16u);
    EXPECT_TRUE(IsSafeFileName(now));
}

class RecordsSearchTest : public sctest::WorldTest {};

TEST_F(RecordsSearchTest, CatalogueSearchLooksAtTheStoredNamesAndLogsThem) {
    MovieList list;
    list.setMovieList({Plain("a/b/clip01.mp4", "x/ignored.zip"),
                       Branching("x/story.zip", "m/story"), Plain("c/story")});
    EXPECT_EQ(list.SearchFileName("clip01.mp4"), 0);
    EXPECT_TRUE(log.Contains("fname:clip01.mp4"));
    // Clearing the log leaves just the lines of the next search for the exact comparison.
    log.Clear();
    EXPECT_EQ(list.SearchFileName("story"), 1);
    // The search logs each name it compares, fname for a plain movie and dname for a branching
    // one, and stops at the first match: the third entry, also stored as "story", is not logged.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"fname:clip01.mp4", "dname:story"}));
    EXPECT_EQ(list.SearchFileName("story.zip"), -1);
    EXPECT_EQ(list.SearchFileName("ignored"), -1);
    EXPECT_EQ(list.SearchFileName("Clip01.mp4"), -1);
    EXPECT_EQ(list.SearchFileName("missing"), -1);
    // Branching movies of add_json are not searched until they are merged into movie_list.
    list.setCustomMovieList({Branching("z/extra.zip")});
    EXPECT_EQ(list.SearchFileName("extra"), -1);
}

}  // namespace
