// The catalogue, the local store and the manifest travel with their exact keys; absent keys leave
// defaults; wrong types make the text unreadable instead of crashing.
#include <string>

#include "app/records/custom_movie_manifest.h"
#include "app/records/movie_file_list.h"
#include "app/records/movie_list.h"
#include "engine/core/json_record.h"
#include "support/test_support.h"

namespace {

using namespace Models;
using Types::LanguageType;
using Types::MovieListCategoryID;
using Types::RegionType;

// Feeds JSON texts written in the source to the three record readers and checks the fields,
// accessors and searches of what comes back. A reader returns a result that holds either the
// record or an error, so the tests settle ok() before they look inside. Catalogue and store are
// also written out and read again, and the two texts are compared, which needs no equality
// operator on the records. The tests share no state except this constant catalogue, used by the
// first two.
const char* kCatalogue = R"({
  "version": 5, "android_version": 2, "ios_version": 4, "date": 1519905600123,
  "language": "en", "region": "us",
  "movie_list": [
    {"date": 1519905600, "id": 77, "title": "Coast", "disclaimer": true, "thumb": "t/coast.jpg",
     "movie": "a/b/clip01.mp4", "category_id": 2, "category_name": "Fun", "archive": "",
     "content_type": "", "lang": "en", "region": "us"},
    {"id": 3, "thumb": "t/story.jpg", "archive": "x/story.zip", "content_type": "tallowby2018",
     "category_id": 1}
  ],
  "add_json": {"custom_movie_list": [{"archive": "y/branch.zip", "content_type": "tallowby2018"}]}
})";

TEST(RecordsJson, CatalogueReadsEveryKeyAndTheProperties) {
    auto read = ReadMovieList(kCatalogue);
    ASSERT_TRUE(read.ok()) << read.error();
    const MovieList& list = read.value();
    EXPECT_EQ(list.version, 5);
    // formatVersion() reads "android_version", not "version": the text holds 2 and 5, so a mix-up
    // of the two keys shows here.
    EXPECT_EQ(list.formatVersion(), 2);
    EXPECT_EQ(list.ios_version, 4);
    // 1519905600123 is far past the 32-bit limit of 2147483647, so the catalogue's date needs a
    // 64-bit field.
    EXPECT_EQ(list.date, 1519905600123);
    EXPECT_EQ(list.language, "en");
    EXPECT_EQ(list.region, "us");
    ASSERT_EQ(list.movieList().size(), 2u);
    const MovieParams& first = list.movieList()[0];
    EXPECT_EQ(first.date, 1519905600);
    EXPECT_EQ(first.id, 77);
    EXPECT_EQ(first.title, "Coast");
    EXPECT_TRUE(first.disclaimer);
    EXPECT_EQ(first.thumbPath(), "t/coast.jpg");
    EXPECT_EQ(first.moviePath(), "a/b/clip01.mp4");
    EXPECT_EQ(first.categoryID(), MovieListCategoryID::Fun);
    EXPECT_EQ(first.categoryName(), "Fun");
    EXPECT_EQ(first.lang, "en");
    EXPECT_EQ(first.region, "us");
    EXPECT_FALSE(first.isCustomMovie());

    const MovieParams& second = list.movieList()[1];
    EXPECT_TRUE(second.isCustomMovie());
    EXPECT_EQ(second.archivePath(), "x/story.zip");
    EXPECT_EQ(second.contentType(), "tallowby2018");
    EXPECT_EQ(second.date, 0);  // absent keys keep their defaults
    EXPECT_FALSE(second.disclaimer);
    EXPECT_EQ(second.moviePath(), "");

    // Entries under add_json stay in a list of their own; the main list above still counts 2, not
    // 3.
    ASSERT_EQ(list.customMovieList().size(), 1u);
    EXPECT_EQ(list.customMovieList()[0].archivePath(), "y/branch.zip");
}

TEST(RecordsJson, CatalogueRoundTripsWithItsKeysInOrder) {
    MovieList list = ReadMovieList(kCatalogue).value();
    // This is a copy, so the push_back leaves the catalogue alone until setMovieList hands the
    // longer list back. The custom list is then emptied, otherwise the branching movie would be
    // written twice: 2 + 1 gives the 3 entries expected after reading.
    std::vector<MovieParams> merged = list.movieList();
    merged.push_back(list.customMovieList()[0]);
    list.setMovieList(merged);
    list.setCustomMovieList({});
    std::string text = WriteMovieList(list);
    auto back = ReadMovieList(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().movieList().size(), 3u);
    EXPECT_TRUE(back.value().customMovieList().empty());
    // Writing what was just read must give the same text again, whether through WriteMovieList or
    // through the generic WriteRecord.
    EXPECT_EQ(engine::json::WriteRecord(back.value()), text);

    // OrderedJson hands the keys back in the order of the text; a parser that sorts them would
    // make the two comparisons below meaningless.
    auto doc = engine::json::OrderedJson::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "android_version", "ios_version", "date",
                                              "language", "region", "movie_list", "add_json"}));
    // The first entry has an empty archive and content type, yet both keys are expected, so empty
    // strings are written rather than left out.
    std::vector<std::string> entryKeys;
    for (auto& [k, v] : doc["movie_list"][0].items()) entryKeys.push_back(k);
    EXPECT_EQ(entryKeys, (std::vector<std::string>{"date", "id", "title", "disclaimer", "thumb",
                                                   "movie", "category_id", "category_name",
                                                   "archive", "content_type", "lang", "region"}));
    // The custom list was emptied above; it must still be written as an empty array, not dropped
    // or turned into null.
    EXPECT_TRUE(doc["add_json"]["custom_movie_list"].is_array());
}

TEST(RecordsJson, FormatVersionBelowThreeIsSupportedWhateverVersionSays) {
    struct Case {
        const char* text;
        bool supported;
    };
    // The limit is tested on both sides, with "version" pulling the other way: version 9 with
    // format 2 is supported, version 1 with format 3 is not. An empty object leaves the format at
    // 0, which is below 3 and so supported.
    for (Case c : {Case{R"({"version": 9, "android_version": 2})", true},
                   Case{R"({"version": 1, "android_version": 3})", false},
                   Case{R"({"android_version": 17})", false}, Case{R"({})", true}}) {
        SCOPED_TRACE(c.text);
        auto list = ReadMovieList(c.text);
        // An unsupported format is still read without error; a caller has to ask formatSupported()
        // separately.
        ASSERT_TRUE(list.ok());
        EXPECT_EQ(list.value().formatSupported(), c.supported);
    }
}

TEST(RecordsJson, TextsThatAreNotJsonObjectsAreUnreadable) {
    // "[]" and "42" are valid JSON and fail only because the top level must be an object; the
    // other three do not parse at all.
    for (const char* text : {"", "[]", "{", "42", "<html></html>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadMovieList(text).ok());
        EXPECT_FALSE(ReadMovieFileList(text).ok());
        EXPECT_FALSE(ReadCustomMovieManifest(text).ok());
    }
}

// A mistyped value keeps its default (with a warning naming the file and the field); the rest of
// the catalogue, the store or the manifest is read.
TEST(RecordsJson, MistypedValuesCostOnlyTheirField) {
    // The capture has to exist before the first read, or the warnings checked below would be
    // missed.
    engine::LogCapture log;
    auto list = ReadMovieList(R"({"date": 1797766322.0, "android_version": 2.0, "language": "en",
        "movie_list": [{"id": "seven", "title": "a", "date": 1.5}, 7, {"title": "b"}],
        "add_json": {"custom_movie_list": [{"disclaimer": 1, "title": "c"}]}})",
                              "movie_list.json");
    ASSERT_TRUE(list.ok()) << list.error();
    // A number written with a fraction counts as an integer when the fraction is zero:
    // 1797766322.0 is taken, while the 1.5 in the first entry is refused and leaves 0 instead of
    // being cut to 1.
    EXPECT_EQ(list->date, 1797766322);
    EXPECT_EQ(list->formatVersion(), 2);
    EXPECT_EQ(list->language, "en");
    // The bare 7 is skipped, so "b" moves from position 2 in the text to index 1 here. Warnings
    // keep the position in the text, which is why the 7 is reported as movie_list[1].
    ASSERT_EQ(list->movieList().size(), 2u);
    EXPECT_EQ(list->movieList()[0].title, "a");
    EXPECT_EQ(list->movieList()[0].date, 0);
    EXPECT_EQ(list->movieList()[1].title, "b");
    ASSERT_EQ(list->customMovieList().size(), 1u);
    EXPECT_FALSE(list->customMovieList()[0].disclaimer);
    EXPECT_TRUE(log.ContainsPart("movie_list.json: 'movie_list[0].id' should be an integer"));
    EXPECT_TRUE(log.ContainsPart("movie_list.json: 'movie_list[1]' should be an object"));
    EXPECT_TRUE(log.ContainsPart(
        "movie_list.json: 'add_json.custom_movie_list[0].disclaimer' should be a boolean"));

    // 99999999999 does not fit in 32 bits. It is treated like a wrong type and leaves 0; cutting
    // it to 32 bits would give 1215752191, a false but plausible version.
    auto big = ReadMovieList(R"({"android_version": 99999999999, "region": "us"})");
    ASSERT_TRUE(big.ok());
    EXPECT_EQ(big->formatVersion(), 0);
    EXPECT_EQ(big->region, "us");

    auto store = ReadMovieFileList(
        R"({"movie_file": [{"movie": "a.mp4", "is_custom_movie": "yes"}, {"movie": "b"}]})");
    ASSERT_TRUE(store.ok());
    ASSERT_EQ(store->movie_file.size(), 2u);
    EXPECT_FALSE(store->movie_file[0].is_custom_movie);
    EXPECT_EQ(store->movie_file[0].movie, "a.mp4");
    auto manifest =
        ReadCustomMovieManifest(R"({"sections": [{"movie": "s0.mp4", "nextIndex": [1, "2"]}]})");
    ASSERT_TRUE(manifest.ok());
    ASSERT_EQ(manifest->sections.size(), 1u);
    // Inside an array of numbers only the bad element is lost: the string "2" goes, the 1 stays.
    EXPECT_EQ(manifest->sections[0].nextIndex, std::vector<int32_t>{1});
}

TEST(RecordsJson, LocalStoreRoundTripsAndSearchesByMovieName) {
    auto read = ReadMovieFileList(R"({"movie_file": [
        {"thumb": "coast.jpg", "movie": "clip01.mp4", "lang_type": 3, "region_type": 0, "category_id": 2,
         "is_custom_movie": false},
        {"thumb": "story.jpg", "movie": "story", "lang_type": 1, "region_type": 1, "category_id": 1,
         "is_custom_movie": true},
        {"movie": "story"}]})");
    ASSERT_TRUE(read.ok()) << read.error();
    const MovieFileList& store = read.value();
    ASSERT_EQ(store.movieFile().size(), 3u);
    const MovieFile& a = store.movieFile()[0];
    EXPECT_EQ(a.thumbPath(), "coast.jpg");
    EXPECT_EQ(a.moviePath(), "clip01.mp4");
    // The file stores enumerators as plain numbers, here 3 and 0, so renumbering the enums would
    // change the meaning of stores already saved.
    EXPECT_EQ(a.languageType(), LanguageType::SimplifiedChinese);
    EXPECT_EQ(a.regionType(), RegionType::NorthAmerica);
    EXPECT_EQ(a.categoryID(), MovieListCategoryID::Fun);
    EXPECT_FALSE(a.isCustomMovie());
    EXPECT_TRUE(store.movieFile()[1].isCustomMovie());
    // Absent keys read as 0, as in every record of these files.
    EXPECT_EQ(static_cast<int>(store.movieFile()[2].languageType()), 0);
    // 0 is also NorthAmerica, so a missing region cannot be told apart from a stored one.
    EXPECT_EQ(static_cast<int>(store.movieFile()[2].regionType()), 0);
    EXPECT_EQ(store.movieFile()[2].categoryID(), MovieListCategoryID::All);
    EXPECT_EQ(store.movieFile()[2].thumbPath(), "");
    EXPECT_FALSE(store.movieFile()[2].isCustomMovie());

    EXPECT_EQ(store.SearchFileName("story"), 1);  // the first of two
    EXPECT_EQ(store.SearchFileName("clip01.mp4"), 0);
    EXPECT_EQ(store.SearchFileName("CLIP01.mp4"), -1);
    EXPECT_EQ(store.SearchFileName(""), -1);
    EXPECT_EQ(MovieFileList{}.SearchFileName("x"), -1);

    auto back = ReadMovieFileList(WriteMovieFileList(store));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(WriteMovieFileList(back.value()), WriteMovieFileList(store));
    // Parsing the text again shows the stored types: the flag must be a JSON boolean and the
    // language a number, not its name.
    auto doc = engine::json::Json::parse(WriteMovieFileList(store));
    EXPECT_EQ(doc["movie_file"][1]["is_custom_movie"], true);
    EXPECT_EQ(doc["movie_file"][0]["lang_type"], 3);
}

TEST(RecordsJson, ManifestReadsSectionsAndEndings) {
    auto read = ReadCustomMovieManifest(R"({"type": "tallowby2018", "sections": [
        {"seconds": 12.5, "movie": "s0.mp4", "nextIndex": [1, 2]},
        {"seconds": 3, "movie": "s1.mp4"},
        {"movie": "s2.mp4", "nextIndex": []}]})");
    ASSERT_TRUE(read.ok()) << read.error();
    const CustomMovieManifest& m = read.value();
    EXPECT_EQ(m.type, CustomMovieManifest::kTypeTallowby2018);
    ASSERT_EQ(m.sections.size(), 3u);
    EXPECT_FLOAT_EQ(m.sections[0].seconds, 12.5f);
    EXPECT_EQ(m.sections[0].nextIndex, (std::vector<int32_t>{1, 2}));
    // The text has the integer 3; a floating-point field accepts it without a decimal point.
    EXPECT_FLOAT_EQ(m.sections[1].seconds, 3.0f);
    // A missing nextIndex and an empty one both end as an empty vector, so code using the manifest
    // cannot tell them apart.
    EXPECT_TRUE(m.sections[1].nextIndex.empty());
    EXPECT_EQ(m.sections[2].movie, "s2.mp4");
    EXPECT_TRUE(ReadCustomMovieManifest("{}").value().sections.empty());
}

}  // namespace
