// The catalogue load: server reply, cache, version gate, merge and ids, language and region.
#include <httplib.h>

#include "app/content/movie_list_loader.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

using Types::LanguageType;
using Types::LoadState;
using Types::RegionType;

// Nothing listens on port 1 of the loopback: every request is a network error.
const std::string kOffline = "http://127.0.0.1:1/";

// Adds nothing to ContentTest but a suite name. GoogleTest builds a new fixture object for each
// test, so the data and cache folders start fresh and a movie_list.json written by one test is not
// seen by the next.
class CatalogueTest : public ContentTest {};

TEST_F(CatalogueTest, ServerCatalogueIsCachedByteForByteAndMerged) {
    ReferenceServer server;
    // PlainEntry gives both movies id 7 and CustomEntry gives the story id 9, so the ids 0, 1 and
    // 2 checked below can come only from renumbering in the loader.
    const std::string body = CatalogueJson(
        "en", "us", {PlainEntry("alpha"), PlainEntry("bravo", 2)}, 2, {CustomEntry("story")});
    server.Put("catalogue/movie_list_en_us.json", body);
    MakeLoader(server.base());

    EXPECT_EQ(Load(false), LoadState::Success);
    // The body has its own line breaks and a trailing newline, so the comparison demands the reply
    // text as received, not a catalogue written out again from parsed fields.
    EXPECT_EQ(ReadFile(cacheFile()), body);
    // base() ends in a slash and the list path has none in front, so the two join directly. The
    // codes en and us come from MakeLoader's default language and region.
    EXPECT_TRUE(log.Contains(server.base() + "api/movie_list?language=en&region=us"));
    EXPECT_TRUE(log.Contains("save " + cacheFile()));
    // Without thumbnails nothing is kept as the loaded catalogue.
    EXPECT_FALSE(loader->loaded());
    EXPECT_TRUE(loader->lastLoadList().movieList().empty());

    // No thumb files were put on the server, so this load also shows that missing thumbnails do
    // not turn the result into a failure.
    EXPECT_EQ(Load(true), LoadState::Success);
    ASSERT_TRUE(loader->loaded());
    const auto& entries = loader->lastLoadList().movieList();
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, "alpha");
    EXPECT_EQ(entries[1].title, "bravo");
    EXPECT_EQ(entries[2].title, "story");
    EXPECT_TRUE(entries[2].isCustomMovie());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i].id, i);
    EXPECT_TRUE(loader->lastLoadList().customMovieList().empty());

    // A later load without thumbnails forgets the loaded catalogue again.
    EXPECT_EQ(Load(false), LoadState::Success);
    EXPECT_FALSE(loader->loaded());
}

TEST_F(CatalogueTest, ParseMergesBranchingMoviesAndRenumbers) {
    // Parse is static and takes text, so neither a server nor a loader is needed. Two plain and
    // two branching entries become a, b, c, d, which puts "d" at index 3 with id 3.
    auto list = Services::MovieListLoader::Parse(CatalogueJson(
        "en", "us", {PlainEntry("a"), PlainEntry("b")}, 2, {CustomEntry("c"), CustomEntry("d")}));
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->movieList().size(), 4u);
    EXPECT_EQ(list->movieList()[3].title, "d");
    EXPECT_EQ(list->movieList()[3].id, 3);
    EXPECT_TRUE(list->customMovieList().empty());
    // Text that is not JSON gives an error result, not an empty catalogue; the offline fallback
    // tests depend on that difference.
    EXPECT_FALSE(Services::MovieListLoader::Parse("<html></html>").ok());
    // A mistyped field costs only that field.
    auto mistyped = Services::MovieListLoader::Parse("{\"movie_list\": 5, \"language\": \"en\"}");
    ASSERT_TRUE(mistyped.ok());
    EXPECT_TRUE(mistyped->movieList().empty());
    EXPECT_EQ(mistyped->language, "en");
}

TEST_F(CatalogueTest, OfflineUsesTheCacheOnlyForTheSameLanguageAndRegion) {
    const std::string cached = CatalogueJson("en", "us", {PlainEntry("alpha")});
    struct Case {
        LanguageType language;
        RegionType region;
        LoadState expected;
        const char* compared;
    };
    // The first row matches the cached en/us pair, and the other two change one half each. The
    // compared text puts the cached code before the hyphen and the requested one after it, so a
    // Spanish request against this cache logs en-es.
    const Case cases[] = {
        {LanguageType::English, RegionType::NorthAmerica, LoadState::Success,
         "lang:en-en  region:us-us"},
        {LanguageType::Spanish, RegionType::NorthAmerica, LoadState::NetworkError,
         "lang:en-es  region:us-us"},
        {LanguageType::English, RegionType::Other, LoadState::NetworkError,
         "lang:en-en  region:us-other"},
    };
    ASSERT_TRUE(engine::files::WriteText(cacheFile(), cached));
    MakeLoader(kOffline);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compared);
        // The "loaded" line reads the same in each row, so without clearing, a line from an
        // earlier row would satisfy the check.
        log.Clear();
        loader->ChangeLanguage(c.language);
        loader->ChangeResion(c.region);
        EXPECT_EQ(Load(true), c.expected);
        EXPECT_TRUE(log.Contains(c.compared));
        EXPECT_TRUE(log.Contains("loaded \"movie_list.json\""));
        // One loader serves all rows. The first leaves it loaded, so the second also proves that a
        // failed load drops the catalogue kept before.
        EXPECT_EQ(loader->loaded(), c.expected == LoadState::Success);
        EXPECT_EQ(ReadFile(cacheFile()), cached);
    }
}

TEST_F(CatalogueTest, HttpErrorFallsBackToTheCache) {
    ReferenceServer server;  // no catalogue at all: 404
    ASSERT_TRUE(
        engine::files::WriteText(cacheFile(), CatalogueJson("en", "us", {PlainEntry("alpha")})));
    MakeLoader(server.base());
    // Here the server answers, but with an error status, and the result is the same as when the
    // connection fails. The title below can come only from the cache.
    EXPECT_EQ(Load(true), LoadState::Success);
    ASSERT_EQ(loader->lastLoadList().movieList().size(), 1u);
    EXPECT_EQ(loader->lastLoadList().movieList()[0].title, "alpha");
}

TEST_F(CatalogueTest, OfflineWithoutCacheIsANetworkError) {
    MakeLoader(kOffline);
    EXPECT_EQ(Load(true), LoadState::NetworkError);
    EXPECT_TRUE(log.Contains("WARNING : Failed to load movielist"));
    // With no cache the codes before the hyphens are empty, unlike the en-en of a matching cache.
    EXPECT_TRUE(log.Contains("lang:-en  region:-us"));
    EXPECT_FALSE(loader->loaded());
    EXPECT_FALSE(engine::files::PathExists(cacheFile()));
}

TEST_F(CatalogueTest, NewerFormatIsAVersionErrorAndNeverCached) {
    const std::string cached = CatalogueJson("en", "us", {PlainEntry("old")});
    {
        SCOPED_TRACE("from the server");
        ReferenceServer server;
        server.Put("catalogue/movie_list_en_us.json",
                   CatalogueJson("en", "us", {PlainEntry("new")}, 3));
        // The cache matches the requested pair, so falling back to it would give Success.
        // VersionError therefore shows that a catalogue of too new a format ends the load without
        // trying the cache.
        ASSERT_TRUE(engine::files::WriteText(cacheFile(), cached));
        MakeLoader(server.base());
        EXPECT_EQ(Load(true), LoadState::VersionError);
        EXPECT_EQ(ReadFile(cacheFile()), cached);
        EXPECT_FALSE(loader->loaded());
    }
    {
        SCOPED_TRACE("from the cache");
        const std::string newer = CatalogueJson("en", "us", {PlainEntry("new")}, 3);
        ASSERT_TRUE(engine::files::WriteText(cacheFile(), newer));
        auto settings = SettingsFor(kOffline);
        settings.region = RegionType::NorthAmerica;
        // Init would return the existing loader with its first settings, so instanceInit is called
        // directly to point that loader at the offline address.
        loader->instanceInit(settings);
        EXPECT_EQ(Load(true), LoadState::VersionError);
        EXPECT_EQ(ReadFile(cacheFile()), newer);
    }
}

TEST_F(CatalogueTest, AReplyThatIsNotACatalogueIsTreatedAsNoReply) {
    TrickServer server;
    // The reply has a success status and only its body is wrong, so the loader has to judge the
    // content, not the status.
    server.Get("/api/movie_list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>maintenance</html>", "text/html");
    });
    server.Start();
    MakeLoader(server.base());

    // No cache: a network error, and the reply is not written anywhere.
    EXPECT_EQ(Load(false), LoadState::NetworkError);
    EXPECT_FALSE(engine::files::PathExists(cacheFile()));

    // With a cache for the pair: the cache is used and stays as it was.
    const std::string cached = CatalogueJson("en", "us", {PlainEntry("alpha")});
    ASSERT_TRUE(engine::files::WriteText(cacheFile(), cached));
    // The server still sends the same page, so this success can come only from the cache.
    EXPECT_EQ(Load(false), LoadState::Success);
    EXPECT_EQ(ReadFile(cacheFile()), cached);
}

// A date written as 1797766322.0 is still a JSON number with an integral value: the reply is a
// catalogue, it is used and cached, instead of falling back to an older cache or an error.
TEST_F(CatalogueTest, ANumberWithAnIntegralValueDoesNotCostTheCatalogue) {
    std::string body = CatalogueJson("en", "us", {PlainEntry("fresh")});
    const std::string date = "\"date\": 1700000000";
    // The entries carry the date 1690000000, so the search finds the catalogue's own date. If
    // CatalogueJson changed that number, find would return npos and replace would throw.
    body.replace(body.find(date), date.size(), "\"date\": 1797766322.0");
    TrickServer server;
    server.Get("/api/movie_list", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    server.Start();
    // The cache matches the language and region but has another title, so a silent fallback would
    // show up in the checks below.
    const std::string stale = CatalogueJson("en", "us", {PlainEntry("stale")});
    ASSERT_TRUE(engine::files::WriteText(cacheFile(), stale));
    MakeLoader(server.base());
    EXPECT_EQ(Load(true), LoadState::Success);
    EXPECT_EQ(ReadFile(cacheFile()), body);
    ASSERT_EQ(loader->lastLoadList().movieList().size(), 1u);
    EXPECT_EQ(loader->lastLoadList().date, 1797766322);
    EXPECT_EQ(loader->lastLoadList().movieList()[0].title, "fresh");
}

TEST_F(CatalogueTest, AnUnreadableCacheCountsAsNoCache) {
    // The text breaks off inside the list although its language and region match the request.
    // Accepting the fields read so far would wrongly make this cache usable.
    ASSERT_TRUE(engine::files::WriteText(
        cacheFile(), "{\"language\": \"en\", \"region\": \"us\", \"movie_list\": ["));
    MakeLoader(kOffline);
    EXPECT_EQ(Load(true), LoadState::NetworkError);
    EXPECT_TRUE(log.Contains("WARNING : Failed to load movielist"));
}

TEST_F(CatalogueTest, LanguageAndRegionChangesReachTheNextRequest) {
    TrickServer server;
    std::mutex mutex;
    std::vector<std::string> queries;
    server.Get("/api/movie_list", [&](const httplib::Request& req, httplib::Response& res) {
        {
            // The handler runs on a server thread while the test owns the vector. The inner block
            // releases the lock before the reply is built.
            std::lock_guard lock(mutex);
            queries.push_back(req.get_param_value("language") + "/" +
                              req.get_param_value("region"));
        }
        // The reply repeats the requested codes, so it fits whatever pair was asked for, including
        // the empty language.
        res.set_content(
            CatalogueJson(req.get_param_value("language"), req.get_param_value("region"), {}),
            "application/json");
    });
    server.Start();
    MakeLoader(server.base());
    EXPECT_EQ(Load(false), LoadState::Success);
    loader->ChangeLanguage(LanguageType::SimplifiedChinese);
    loader->ChangeResion(RegionType::Other);
    EXPECT_EQ(Load(false), LoadState::Success);
    // The region set earlier stays in force, so the third query has an empty language and the
    // region other.
    loader->ChangeLanguage(LanguageType::None);
    EXPECT_EQ(Load(false), LoadState::Success);
    std::lock_guard lock(mutex);
    // Comparing the whole vector also proves that each load sent exactly one request.
    EXPECT_EQ(queries, (std::vector<std::string>{"en/us", "sc/other", "/other"}));
}

TEST_F(CatalogueTest, InitCreatesTheFoldersOnceAndIgnoresLaterSettings) {
    // No load is started here: the folders checked next must come from Init alone.
    auto* first = MakeLoader(kOffline);
    EXPECT_TRUE(engine::files::DirectoryExists(thumbDir()));
    EXPECT_TRUE(engine::files::DirectoryExists(movieDir()));
    EXPECT_EQ(world->FindObject("MovieListLoader")->GetComponent<Services::MovieListLoader>(),
              first);
    EXPECT_TRUE(world->FindObject("MovieListLoader")->surviveSceneChange());
    auto other = SettingsFor("http://elsewhere/");
    // A second Init hands back the first loader and drops the new settings, so a test that needs
    // other settings has to call Reset or instanceInit.
    EXPECT_EQ(Services::MovieListLoader::Init(other), first);
    EXPECT_EQ(first->settings().cmsHost, kOffline);
    EXPECT_EQ(first->GetThumbPath("t.png").value_or(""), thumbDir() + "/t.png");
    // A name that would leave the movie folder gives no path, so value_or supplies the word being
    // compared.
    EXPECT_EQ(first->GetMoviePath("..").value_or("refused"), "refused");
}

}  // namespace
}  // namespace contenttest
