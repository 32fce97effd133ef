// Thumbnails: a load fetches the first page's into the thumbnail folder, the rest come when asked,
// a few at a time; never fetched again once there, failures skipped, never left truncated under
// their final name, and the folder kept within its bound (sparing the stored movies' thumbnails).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

// Suite name only: the folders, the loader, the log and helpers such as Load and Pump come from
// ContentTest.
class ThumbnailTest : public ContentTest {};

// Five entries cover the outcomes of one load: a and b are served, c is missing on the server, and
// two carry names that are refused. The second load then shows the difference between them: a file
// on disk stops further requests, while c left no file and is asked for again.
TEST_F(ThumbnailTest, ThumbnailsAreFetchedOnceAndFailuresSkipped) {
    ReferenceServer server;
    const std::string a = MovieBytes(3000, 1), b = MovieBytes(5000, 2);
    server.Put("thumb/a.png", a);
    server.Put("thumb/b.png", b);
    // The entry is valid JSON text with its thumbnail path swapped out. The length given to
    // replace must match the text searched for (14 characters for "thumb/dots.png", 15 for
    // "thumb/empty.png"), or the quotes around it are damaged and the whole catalogue fails to
    // parse.
    std::string refusedDots = PlainEntry("dots");
    refusedDots.replace(refusedDots.find("thumb/dots.png"), 14, "thumb/..");
    std::string refusedEmpty = PlainEntry("empty");
    refusedEmpty.replace(refusedEmpty.find("thumb/empty.png"), 15, "");
    server.Put("catalogue/movie_list_en_us.json",
               CatalogueJson(
                   "en", "us",
                   {PlainEntry("a"), PlainEntry("c"), refusedDots, refusedEmpty, PlainEntry("b")}));
    MakeLoader(server.base());

    ASSERT_EQ(Load(true), Types::LoadState::Success);
    // A refused or failed thumbnail costs the entry only its picture; all five movies stay in the
    // list.
    EXPECT_EQ(loader->lastLoadList().movieList().size(), 5u);
    EXPECT_EQ(engine::files::ListFiles(thumbDir()), (std::vector<std::string>{"a.png", "b.png"}));
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print thousands of raw bytes on a mismatch.
    EXPECT_TRUE(ReadFile(thumbDir() + "/a.png") == a);
    EXPECT_TRUE(ReadFile(thumbDir() + "/b.png") == b);
    EXPECT_TRUE(log.Contains(thumbDir() + "/a.png : 3000"));
    EXPECT_TRUE(log.Contains(thumbDir() + "/b.png : 5000"));
    EXPECT_TRUE(log.Contains("thumbnail name refused 'thumb/..'"));
    EXPECT_TRUE(log.Contains("thumbnail name refused ''"));
    // Nothing was written next to the thumbnail folder.
    EXPECT_EQ(engine::files::ListDirectories(cache.path()),
              (std::vector<std::string>{"movie", "thumb"}));
    EXPECT_TRUE(engine::files::ListFiles(cache.path()).empty());

    ASSERT_EQ(Load(true), Types::LoadState::Success);
    // Totals over both loads: a and b are asked for in the first only, c once in each.
    EXPECT_EQ(server.CountRequests("\"GET /thumb/a.png\""), 1);
    EXPECT_EQ(server.CountRequests("\"GET /thumb/b.png\""), 1);
    EXPECT_EQ(server.CountRequests("\"GET /thumb/c.png\""), 2);
}

// Which thumbnails a load asks the server for, given the files already in the thumbnail folder.
// Entries are "name" or "name=thumb" (an entry showing another entry's thumbnail).
TEST_F(ThumbnailTest, OnlyThumbnailsMissingFromTheFolderAreFetchedAndEachOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        std::vector<std::string> onDisk;
        std::vector<std::pair<std::string, int>> requests;  // thumbnail, times asked
    };
    const std::vector<Case> cases = {
        {"all on disk", {"a", "b", "c"}, {"a", "b", "c"}, {{"a", 0}, {"b", 0}, {"c", 0}}},
        {"none on disk", {"a", "b"}, {}, {{"a", 1}, {"b", 1}}},
        {"some on disk", {"a", "b", "c"}, {"b"}, {{"a", 1}, {"b", 0}, {"c", 1}}},
        {"two entries share one", {"a", "x=a", "b"}, {}, {{"a", 1}, {"b", 1}}},
        {"shared and on disk", {"a", "x=a", "y=a"}, {"a"}, {{"a", 0}}},
    };
    // One loader and server for all cases; each case's thumbnails carry a name of their own.
    ReferenceServer server;
    // The counts and files of earlier cases pile up in the shared server and folder, so the
    // per-case prefix is what keeps the numbers below apart.
    MakeLoader(server.base());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string prefix = "case" + std::to_string(i) + "_";
        std::vector<std::string> entries;
        for (const std::string& e : c.entries) {
            // Without "=" the find gives npos, and substr(0, npos) is the whole name. With it,
            // "x=a" in case 3 becomes the entry case3_x, whose own path thumb/case3_x.png is then
            // replaced by thumb/case3_a.png.
            const size_t eq = e.find('=');
            std::string entry = PlainEntry(prefix + e.substr(0, eq));
            if (eq != std::string::npos) {
                const std::string own = "thumb/" + prefix + e.substr(0, eq) + ".png";
                entry.replace(entry.find(own), own.size(),
                              "thumb/" + prefix + e.substr(eq + 1) + ".png");
            }
            entries.push_back(entry);
        }
        // Also served are the thumbnails expected to get no request, so a needless fetch would
        // succeed and show up in the count and in the file's text.
        for (const auto& [name, times] : c.requests)
            server.Put("thumb/" + prefix + name + ".png", "served " + name);
        server.Put("catalogue/movie_list_en_us.json", CatalogueJson("en", "us", entries));
        // The text differs from the served one, which lets the check below tell a file left alone
        // from one fetched over it.
        for (const std::string& name : c.onDisk)
            ASSERT_TRUE(engine::files::WriteText(thumbDir() + "/" + prefix + name + ".png",
                                                 "kept " + name));

        ASSERT_EQ(Load(true), Types::LoadState::Success);
        EXPECT_EQ(loader->lastLoadList().movieList().size(), c.entries.size());
        for (const auto& [name, times] : c.requests) {
            const std::string file = prefix + name + ".png";
            // The closing quote is part of the pattern, so only a request for exactly this path is
            // counted. For "two entries share one", a is shown by two entries and must still count
            // 1.
            EXPECT_EQ(server.CountRequests("\"GET /thumb/" + file + "\""), times) << name;
            const bool kept = std::find(c.onDisk.begin(), c.onDisk.end(), name) != c.onDisk.end();
            EXPECT_EQ(ReadFile(thumbDir() + "/" + file), (kept ? "kept " : "served ") + name);
        }
    }
}

// The same loader loads twice: first the connection drops in the middle of the image, then the
// server sends it whole. The first load must still succeed and leave no file, since a file under
// the final name would stop the second load from asking again.
TEST_F(ThumbnailTest, AnInterruptedThumbnailIsFetchedAgainNextTime) {
    const std::string full = MovieBytes(40000, 7);
    // Atomic because the server's handlers read it on their own threads while the test changes it.
    std::atomic<bool> cut{true};
    TrickServer server;
    server.Get("/api/movie_list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(CatalogueJson("en", "us", {PlainEntry("cut")}), "application/json");
    });
    server.Get("/thumb/cut.png", [&](const httplib::Request&, httplib::Response& res) {
        if (!cut) {
            res.set_content(full, "image/png");
            return;
        }
        // The response announces all 40000 bytes but the provider delivers 20000, so the client
        // can tell that the body is short.
        res.set_content_provider(full.size(), "image/png",
                                 [&full](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The provider is called again with the offset reached so
                                     // far: 0 on the first call, 20000 on the second, where
                                     // returning false ends the response early.
                                     if (offset > 0)
                                         return false;  // the connection drops after half the image
                                     return sink.write(full.data(), full.size() / 2);
                                 });
    });
    server.Start();
    MakeLoader(server.base());

    ASSERT_EQ(Load(true), Types::LoadState::Success);
    // Empty means no temporary file either, not just no cut.png.
    EXPECT_TRUE(engine::files::ListFiles(thumbDir()).empty());

    cut = false;
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    EXPECT_EQ(engine::files::ListFiles(thumbDir()), std::vector<std::string>{"cut.png"});
    EXPECT_TRUE(ReadFile(thumbDir() + "/cut.png") == full);
    // One request per load: the cut one is not repeated within the first load.
    EXPECT_EQ(server.Hits("/thumb/cut.png"), 2);
}

TEST_F(ThumbnailTest, AThumbnailServerThatStopsSendingIsSkippedNotWaitedForForever) {
    // Half an image, then nothing until the server shuts down. The network's own stall guard
    // ends the request (about half a minute), the thumbnail is skipped and the load succeeds.
    const std::string full = MovieBytes(40000, 8);
    TrickServer server;
    server.Get("/api/movie_list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(CatalogueJson("en", "us", {PlainEntry("stall")}), "application/json");
    });
    server.Get("/thumb/stall.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(full.size(), "image/png",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0)
                                         return sink.write(full.data(), full.size() / 2);
                                     // Holds the connection open without sending. The loop has to
                                     // watch stopping(), or this handler would never return and
                                     // the server could not finish shutting down.
                                     while (!server.stopping())
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                     return false;
                                 });
    });
    server.Start();
    MakeLoader(server.base());

    // The state starts as a failure, so Success below can only have come from the callback.
    int calls = 0;
    Types::LoadState state = Types::LoadState::NetworkError;
    // Started directly so that the wait can be given its own limit of 90, well above the half
    // minute or so the stall guard needs.
    loader->LoadList(
        [&](Types::LoadState s) {
            ++calls;
            state = s;
        },
        true);
    ASSERT_TRUE(Pump([&] { return calls > 0; }, 90, 5)) << "a stalled thumbnail held the load";
    EXPECT_EQ(state, Types::LoadState::Success);
    EXPECT_TRUE(loader->loaded());
    EXPECT_TRUE(engine::files::ListFiles(thumbDir()).empty());
}

TEST_F(ThumbnailTest, OfflineCatalogueStillFetchesThumbnailsFromTheServer) {
    // The catalogue request fails (404), the cache is used, and its thumbnails are fetched.
    ReferenceServer server;
    server.Put("thumb/a.png", "png");
    // Written before the load, which falls back to this file when the server has no catalogue to
    // give.
    ASSERT_TRUE(
        engine::files::WriteText(cacheFile(), CatalogueJson("en", "us", {PlainEntry("a")})));
    MakeLoader(server.base());
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    EXPECT_EQ(ReadFile(thumbDir() + "/a.png"), "png");
}

// Twenty entries, six of them on the first page. The load may fetch only those six; the other
// fourteen are then requested by hand. The limit of four is watched from both sides: the loader's
// own count of running requests, and the overlap of handlers seen by the server.
TEST_F(ThumbnailTest, ALoadWaitsOnlyForTheFirstPageAndTheRestComeWhenAskedFourAtATime) {
    // Handlers may run at the same time on several threads, so both the current count and the
    // highest seen are atomic.
    std::atomic<int> running{0}, most{0};
    std::vector<std::string> entries;
    for (int i = 0; i < 20; ++i) entries.push_back(PlainEntry("e" + std::to_string(i)));
    TrickServer server;
    server.Get("/api/movie_list", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(CatalogueJson("en", "us", entries), "application/json");
    });
    server.Get(R"(/thumb/(\w+)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
        const int now = ++running;
        // Raises the maximum without losing a higher value set by another handler. With now 3 and
        // seen 2 the exchange stores 3; if another thread has stored 4 meanwhile, the exchange
        // fails, reloads seen as 4, and the loop ends because 3 > 4 is false. A spurious failure
        // just tries again.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        // The body names its picture, so the check on e13.png can prove that parallel answers are
        // not stored under each other's names.
        res.set_content("picture of " + req.matches[1].str(), "image/png");
        --running;
    });
    server.Start();
    MakeLoader(server.base());

    ASSERT_EQ(Load(true), Types::LoadState::Success);
    // Equal dates: the first page is the first six in catalogue order.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(server.Hits("/thumb/e" + std::to_string(i) + ".png"), i < 6 ? 1 : 0) << i;
    EXPECT_EQ(engine::files::ListFiles(thumbDir()).size(), 6u);

    int done = 0, fetched = 0;
    // A reference into the loader's last list; no other load runs while it is in use.
    const auto& list = loader->lastLoadList().movieList();
    // Indexes 6 to 19 make 14 requests, all handed over before anything is pumped.
    for (size_t i = 6; i < list.size(); ++i) {
        loader->FetchThumbnail(
            list[i], [&](bool ok) { ++done, fetched += ok; }, false);
    }
    // A second caller for a thumbnail already asked for: its callback must run too, which brings
    // done to 14 + 1 = 15, while the hit count for e9 stays 1.
    loader->FetchThumbnail(
        list[9], [&](bool ok) { ++done, fetched += ok; }, true);  // asked twice: one request
    // Checked at once after all the requests are handed over, when the most are waiting, and again
    // on each pass of the pump below.
    EXPECT_LE(loader->thumbnails().runningRequests(), 4);
    ASSERT_TRUE(Pump([&] {
        EXPECT_LE(loader->thumbnails().runningRequests(), 4);
        return done == 15;
    }));
    // ok adds 1 for a success, so 15 means that every callback, the duplicate's included, reported
    // one.
    EXPECT_EQ(fetched, 15);
    for (int i = 6; i < 20; ++i)
        EXPECT_EQ(server.Hits("/thumb/e" + std::to_string(i) + ".png"), 1) << i;
    EXPECT_EQ(ReadFile(thumbDir() + "/e13.png"), "picture of e13");
    EXPECT_LE(most.load(), 4) << "never more than four requests at once";
    EXPECT_EQ(loader->thumbnails().pending(), 0u);
}

// Two rounds of trimming with files of 3000 bytes each. In the first the load brings too many
// files; in the second a single fetch does, after one thumbnail was marked as used. The stored
// movie's thumbnail has the oldest write time, so going by age alone would remove it first.
TEST_F(ThumbnailTest, TheFolderIsTrimmedToItsBoundLeastRecentlyUsedFirstSparingStoredMovies) {
    namespace fs = std::filesystem;
    ReferenceServer server;
    for (const char* name : {"a", "b", "c"})
        server.Put(std::string("thumb/") + name + ".png", MovieBytes(3000, 1));
    server.Put("catalogue/movie_list_en_us.json",
               CatalogueJson("en", "us", {PlainEntry("a"), PlainEntry("b"), PlainEntry("c")}));
    // Two thumbnails from earlier runs, the stored movie's the oldest.
    ASSERT_TRUE(engine::files::CreateDirectories(thumbDir()));
    ASSERT_TRUE(engine::files::WriteText(thumbDir() + "/stored.png", MovieBytes(3000, 2)));
    ASSERT_TRUE(engine::files::WriteText(thumbDir() + "/old.png", MovieBytes(3000, 3)));
    const auto now = fs::file_time_type::clock::now();
    // Write times are set by hand because files written moments apart give no dependable order of
    // age.
    fs::last_write_time(thumbDir() + "/stored.png", now - std::chrono::hours(48));
    fs::last_write_time(thumbDir() + "/old.png", now - std::chrono::hours(24));
    auto* store = Services::MovieFileManager::Init(data / "movie_files.json");
    ASSERT_NE(store, nullptr);
    // Registers stored.png as a stored movie's thumbnail before the load, so the trimming already
    // finds it in the store.
    store->Add("stored.png", "stored.mp4", Types::LanguageType::English,
               Types::RegionType::NorthAmerica, Types::MovieListCategoryID::Clearward, false);

    MakeLoader(server.base());
    // Room for three files (9000 bytes) but not four (12000). With five in the folder, two have to
    // go.
    loader->thumbnails().setCacheBytes(10000);
    // The first page is a, b and c: 15,000 bytes with the two old ones; "old" goes, then the
    // least recently written of the new ones, never the stored movie's.
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    // Pumped for, not checked directly, so the test does not depend on the removal being over when
    // the load reports success.
    ASSERT_TRUE(Pump([&] { return !engine::files::FileExists(thumbDir() + "/old.png"); }));
    EXPECT_TRUE(log.ContainsPart("thumbnails removed to stay within 10000 bytes"));
    EXPECT_TRUE(engine::files::FileExists(thumbDir() + "/stored.png"));
    EXPECT_LE(loader->thumbnails().folderBytes(), 10000);
    ASSERT_TRUE(Pump([&] { return engine::files::ListFiles(thumbDir()).size() == 3; }));
    // stored.png and two of the three new ones, 3 x 3000.
    EXPECT_EQ(loader->thumbnails().folderBytes(), 9000);

    // Shown just now, a thumbnail goes last: fetching the one that went sends the other away.
    std::vector<std::string> kept;
    std::string gone;
    // Which of the three was written first depends on how the downloads finish, so the test reads
    // the survivors from the folder instead of assuming a name.
    for (std::string name : {"a", "b", "c"}) {
        if (engine::files::FileExists(thumbDir() + "/" + name + ".png"))
            kept.push_back(name);
        else
            gone = name;
    }
    ASSERT_EQ(kept.size(), 2u);
    const auto& list = loader->lastLoadList().movieList();
    // Returns a copy of the entry. The title must be in the list, as the result of find_if is
    // dereferenced unchecked.
    auto entry = [&](const std::string& name) {
        return *std::find_if(list.begin(), list.end(),
                             [&](const Models::MovieParams& e) { return e.title == name; });
    };
    const std::string used = kept[0], other = kept[1];
    // Moves this one to the end of the removal order, which leaves the other survivor as the next
    // to go.
    loader->ThumbnailUsed(entry(used));
    bool done = false;
    // Fetching the missing one brings the folder to 12000 bytes, so one file must leave: not the
    // stored movie's, nor the one just used, nor the one just fetched.
    loader->FetchThumbnail(
        entry(gone), [&](bool) { done = true; }, true);
    // Waits for both the callback and the removal, in whichever order they come.
    ASSERT_TRUE(Pump(
        [&] { return done && !engine::files::FileExists(thumbDir() + "/" + other + ".png"); }));
    EXPECT_TRUE(engine::files::FileExists(thumbDir() + "/" + used + ".png"));
    EXPECT_TRUE(engine::files::FileExists(thumbDir() + "/" + gone + ".png"));
    EXPECT_TRUE(engine::files::FileExists(thumbDir() + "/stored.png"));
}

}  // namespace
}  // namespace contenttest
