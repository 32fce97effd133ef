// Catalogue entries and servers that would cost the user a stored movie or hold a load for good:
// names that collide with a stored movie of the other kind or with the store's temporary files,
// dripping catalogue and thumbnail servers, odd files in place of movie_list.json, and addresses
// with spaces or credentials.
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

using Services::MovieFileManager;
using Types::LanguageType;
using Types::LoadState;
using Types::MovieListCategoryID;
using Types::RegionType;

Models::MovieParams Plain(const std::string& movie) {
    Models::MovieParams entry;
    entry.title = movie;
    entry.thumb = "thumb/x.png";
    entry.movie = movie;
    return entry;
}

Models::MovieParams Branching(const std::string& archive) {
    Models::MovieParams entry;
    entry.title = archive;
    entry.thumb = "thumb/x.png";
    entry.archive = archive;
    entry.content_type = "tallowby2018";
    return entry;
}

class HostileEntryTest : public ContentTest {
  protected:
    std::string storeFile() const { return data / "movie_files.json"; }
    // A store holding the plain movies keep.mp4 and clip.mp4 and the branching movie saga.
    MovieFileManager* StoreWithMovies() {
        auto* store = MovieFileManager::Init(storeFile());
        EXPECT_TRUE(engine::files::CreateDirectories(movieDir() + "/saga"));
        EXPECT_TRUE(engine::files::WriteText(movieDir() + "/saga/manifest.json", "{}"));
        EXPECT_TRUE(engine::files::WriteText(movieDir() + "/keep.mp4", "keep bytes"));
        EXPECT_TRUE(engine::files::WriteText(movieDir() + "/clip.mp4", "clip bytes"));
        store->Add("k.png", "keep.mp4", LanguageType::English, RegionType::Other,
                   MovieListCategoryID::Fun, false);
        store->Add("c.png", "clip.mp4", LanguageType::English, RegionType::Other,
                   MovieListCategoryID::Fun, false);
        store->Add("s.png", "saga", LanguageType::English, RegionType::Other,
                   MovieListCategoryID::Fun, true);
        return store;
    }
    bool LoadWithin(bool thumbnails, double wallSeconds, LoadState& state) {
        int calls = 0;
        loader->LoadList(
            [&](LoadState s) {
                ++calls;
                state = s;
            },
            thumbnails);
        bool ended = Pump([&] { return calls > 0; }, wallSeconds, 5);
        world->RunFrames(2);
        return ended && calls == 1;
    }
};

// A download or unpack never replaces or deletes what belongs to another store entry, and no
// movie takes a name the store's temporary files use.
TEST_F(HostileEntryTest, NamesThatCollideWithStoredMoviesOrTemporariesAreRefused) {
    ReferenceServer server;
    server.Put("a/keep.mp4.zip", "zip bytes");
    server.Put("a/clip.mp4", "zip bytes");
    server.Put("m/saga", "movie bytes");
    server.Put("m/clip.tmp", "movie bytes");
    server.Put("m/clip.0123456789abcdef.part", "movie bytes");
    server.Put("a/x.unpacking-Ab12Cd.zip", "zip bytes");
    MakeLoader(server.base());
    auto* store = StoreWithMovies();
    const std::string storeBefore = ReadFile(storeFile());

    struct Case {
        const char* name;
        Models::MovieParams entry;
        const char* why;
    } cases[] = {
        {"archive unpacking over a plain movie", Branching("a/keep.mp4.zip"),
         "'keep.mp4' collides with a stored movie"},
        {"archive named like a stored file", Branching("a/clip.mp4"),
         "'clip.mp4' collides with a stored movie"},
        {"plain movie named like a stored folder", Plain("m/saga"),
         "'saga' collides with a stored movie"},
        {"a download temporary's name", Plain("m/clip.tmp"),
         "'clip.tmp' is a name of the store's temporary files"},
        {"an atomic write's temporary name", Plain("m/clip.0123456789abcdef.part"),
         "is a name of the store's temporary files"},
        {"the unpacker's folder name", Branching("a/x.unpacking-Ab12Cd.zip"),
         "is a name of the store's temporary files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        auto outcome = Download(c.entry);
        EXPECT_FALSE(outcome.success);
        EXPECT_TRUE(log.ContainsPart(c.why));
    }
    EXPECT_EQ(server.CountRequests("GET"), 0);
    EXPECT_EQ(ReadFile(movieDir() + "/keep.mp4"), "keep bytes");
    EXPECT_EQ(ReadFile(movieDir() + "/clip.mp4"), "clip bytes");
    EXPECT_TRUE(engine::files::FileExists(movieDir() + "/saga/manifest.json"));
    EXPECT_EQ(engine::files::ListFiles(movieDir()),
              (std::vector<std::string>{"clip.mp4", "keep.mp4"}));
    EXPECT_EQ(ReadFile(storeFile()), storeBefore);
    EXPECT_EQ(store->fileList().size(), 3u);

    // The same kind under the same name is a download again, and allowed.
    const std::string fresh = MovieBytes(20000, 9);
    server.Put("m/keep.mp4", fresh);
    auto again = Download(Plain("m/keep.mp4"));
    EXPECT_TRUE(again.success);
    EXPECT_TRUE(ReadFile(movieDir() + "/keep.mp4") == fresh);
}

// Without a store to ask, what is on disk decides: a folder where a movie file would go, or a
// file where an unpacked folder would go, is never replaced.
TEST_F(HostileEntryTest, WithoutAStoreTheDiskStillProtectsTheOtherKind) {
    ReferenceServer server;
    server.Put("m/saga", "movie bytes");
    server.Put("a/keep.mp4.zip", "zip bytes");
    MakeLoader(server.base());
    ASSERT_TRUE(engine::files::CreateDirectories(movieDir() + "/saga"));
    ASSERT_TRUE(engine::files::WriteText(movieDir() + "/keep.mp4", "keep bytes"));
    EXPECT_FALSE(Download(Plain("m/saga")).success);
    EXPECT_FALSE(Download(Branching("a/keep.mp4.zip")).success);
    EXPECT_TRUE(engine::files::DirectoryExists(movieDir() + "/saga"));
    EXPECT_EQ(ReadFile(movieDir() + "/keep.mp4"), "keep bytes");
    EXPECT_EQ(server.CountRequests("GET"), 0);
}

// A catalogue server that drips one byte a second: the load gives up after its overall limit
// (20 s) and falls back to the cache as after a network error.
TEST_F(HostileEntryTest, ADrippingCatalogueFallsBackToTheCacheAfterItsTimeLimit) {
    TrickServer server;
    const std::string body = CatalogueJson("en", "us", {PlainEntry("fresh")});
    server.Get("/api/movie_list", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/json",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     for (int i = 0; i < 100 && !server.stopping(); ++i)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     return !server.stopping() && sink.write(&body[offset], 1);
                                 });
    });
    server.Start();
    const std::string cached = CatalogueJson("en", "us", {PlainEntry("cached")});
    ASSERT_TRUE(engine::files::WriteText(cacheFile(), cached));
    MakeLoader(server.base());

    const auto start = std::chrono::steady_clock::now();
    LoadState state = LoadState::VersionError;
    ASSERT_TRUE(LoadWithin(false, 120, state)) << "the drip held the load";
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(state, LoadState::Success);  // the cache, for the same language and region
    EXPECT_EQ(ReadFile(cacheFile()), cached);
    EXPECT_TRUE(log.ContainsPart("timed out")) << took;
}

// A thumbnail server that drips: the thumbnail is skipped after its limit (10 s each) and the
// load goes on.
TEST_F(HostileEntryTest, ADrippingThumbnailIsSkippedAfterItsTimeLimit) {
    TrickServer server;
    server.Get("/api/movie_list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(CatalogueJson("en", "us", {PlainEntry("drip"), PlainEntry("fine")}),
                        "application/json");
    });
    const std::string image(5000, 'p');
    server.Get("/thumb/drip.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(image.size(), "image/png",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     for (int i = 0; i < 100 && !server.stopping(); ++i)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     return !server.stopping() && sink.write(&image[offset], 1);
                                 });
    });
    server.Get("/thumb/fine.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(image, "image/png");
    });
    server.Start();
    MakeLoader(server.base());
    LoadState state = LoadState::VersionError;
    ASSERT_TRUE(LoadWithin(true, 120, state)) << "the drip held the load";
    EXPECT_EQ(state, LoadState::Success);
    EXPECT_TRUE(loader->loaded());
    EXPECT_EQ(engine::files::ListFiles(thumbDir()), std::vector<std::string>{"fine.png"});
    EXPECT_TRUE(log.ContainsPart("thumb/drip.png : "));
}

// Every warning about an unreadable movie_list.json names the file; a folder or a named pipe in
// its place is unreadable like a corrupt file and never waited on.
TEST_F(HostileEntryTest, WarningsAboutAnUnreadableCachedCatalogueNameTheFile) {
    enum class Odd { Corrupt, Folder, Pipe };
    for (Odd odd : {Odd::Corrupt, Odd::Folder, Odd::Pipe}) {
        SCOPED_TRACE(static_cast<int>(odd));
        engine::files::DeleteDirectory(cacheFile());
        engine::files::DeleteFile(cacheFile());
        switch (odd) {
            case Odd::Corrupt:
                ASSERT_TRUE(engine::files::WriteText(cacheFile(), "{\"language\": \"en\", \"re"));
                break;
            case Odd::Folder:
                ASSERT_TRUE(engine::files::CreateDirectories(cacheFile()));
                break;
            case Odd::Pipe:
                ASSERT_EQ(::mkfifo(cacheFile().c_str(), 0600), 0);
                break;
        }
        Services::MovieListLoader::Reset();
        MakeLoader("http://127.0.0.1:1/");
        log.Clear();
        LoadState state = LoadState::Success;
        ASSERT_TRUE(LoadWithin(false, 30, state));
        EXPECT_EQ(state, LoadState::NetworkError);
        EXPECT_TRUE(log.Contains("WARNING : Failed to load movielist"));
        bool named = false;
        for (const auto& line : log.Lines())
            named |= line.level == engine::LogLevel::Warning &&
                     line.text.find(cacheFile()) != std::string::npos;
        EXPECT_TRUE(named) << "no warning names " << cacheFile();
    }
}

// A catalogue path with a space is fetched (encoded as %20); credentials in the address are
// still refused, and no log line shows the password.
TEST_F(HostileEntryTest, CatalogueAddressesWithSpacesAreFetchedAndPasswordsNeverLogged) {
    TrickServer server;
    server.Get("/api/movie list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(CatalogueJson("en", "us", {PlainEntry("alpha")}), "application/json");
    });
    server.Start();
    auto settings = SettingsFor(server.base());
    settings.cmsHostMovieList = "api/movie list";
    settings.region = RegionType::NorthAmerica;
    loader = Services::MovieListLoader::Init(settings);
    LoadState state = LoadState::NetworkError;
    ASSERT_TRUE(LoadWithin(false, 30, state));
    EXPECT_EQ(state, LoadState::Success);
    EXPECT_EQ(server.Hits("/api/movie list"), 1);

    Services::MovieListLoader::Reset();
    std::string host = server.base();
    host.insert(host.find("://") + 3, "user:hunter2@");
    settings.cmsHost = host;
    loader = Services::MovieListLoader::Init(settings);
    log.Clear();
    ASSERT_TRUE(LoadWithin(false, 30, state));
    EXPECT_NE(state, LoadState::VersionError);
    EXPECT_TRUE(log.ContainsPart("http://***@127.0.0.1:"));
    for (const auto& text : log.Texts()) EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    EXPECT_EQ(server.Hits("/api/movie list"), 1);
}

}  // namespace
}  // namespace contenttest
