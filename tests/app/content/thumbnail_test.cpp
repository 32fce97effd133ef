// Thumbnails: fetched one by one into the thumbnail folder, never fetched again once there,
// failures skipped, and never left truncated under their final name.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/content/movie_list_loader.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

class ThumbnailTest : public ContentTest {};

TEST_F(ThumbnailTest, ThumbnailsAreFetchedOnceAndFailuresSkipped) {
    ReferenceServer server;
    const std::string a = MovieBytes(3000, 1), b = MovieBytes(5000, 2);
    server.Put("thumb/a.png", a);
    server.Put("thumb/b.png", b);
    // PlainEntry names the thumbnail after the entry, so "dots" carries "thumb/dots.png", 14
    // characters long. The whole path has to be replaced and nothing beyond it, or the entry stops
    // being valid JSON. What remains, "thumb/..", has ".." as its file name, which seen from the
    // thumbnail folder means the folder above.
    std::string refusedDots = PlainEntry("dots");
    refusedDots.replace(refusedDots.find("thumb/dots.png"), 14, "thumb/..");
    std::string refusedEmpty = PlainEntry("empty");
    // The same cut for 15 characters, leaving an entry with an empty thumbnail path.
    refusedEmpty.replace(refusedEmpty.find("thumb/empty.png"), 15, "");
    // The server has no file for "c", so that request fails, and the next two entries are refused
    // by name. "b" comes last on purpose: it arrives only if the loader carries on after a failed
    // request and after both refusals.
    server.Put("catalogue/movie_list_en_us.json",
               CatalogueJson(
                   "en", "us",
                   {PlainEntry("a"), PlainEntry("c"), refusedDots, refusedEmpty, PlainEntry("b")}));
    MakeLoader(server.base());

    // Three of the five thumbnails cannot be had, yet the load still counts as a success.
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    // An entry whose thumbnail failed or was refused keeps its place in the movie list.
    EXPECT_EQ(loader->lastLoadList().movieList().size(), 5u);
    EXPECT_EQ(engine::files::ListFiles(thumbDir()), (std::vector<std::string>{"a.png", "b.png"}));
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

    // The second load uses the same loader, server and folder. "a" and "b" are on disk, so their
    // counts stay at 1. "c" left no file, so it is asked for again and reaches 2: a failure is not
    // remembered.
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    EXPECT_EQ(server.CountRequests("\"GET /thumb/a.png\""), 1);
    EXPECT_EQ(server.CountRequests("\"GET /thumb/b.png\""), 1);
    EXPECT_EQ(server.CountRequests("\"GET /thumb/c.png\""), 2);
}

// Which thumbnails a load asks the server for, given the files already in the thumbnail folder.
// Entries are "name" or "name=thumb" (an entry showing another entry's thumbnail).
TEST_F(ThumbnailTest, OnlyThumbnailsMissingFromTheFolderAreFetchedAndEachOnce) {
    // One row: the catalogue, the files present before the load, and the expected requests. The
    // names in requests also decide what the server offers, so a thumbnail missing from that list
    // is neither served nor checked.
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
    MakeLoader(server.base());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // The folder and the request counts carry over from case to case. Without a prefix such as
        // "case3_", an "a.png" fetched in one case would already be on disk in the next, and its
        // requests would be added up across cases.
        const std::string prefix = "case" + std::to_string(i) + "_";
        std::vector<std::string> entries;
        for (const std::string& e : c.entries) {
            // Without an equals sign find gives npos, and substr(0, npos) is then the whole name,
            // so both forms of entry go through the same line.
            const size_t eq = e.find('=');
            std::string entry = PlainEntry(prefix + e.substr(0, eq));
            if (eq != std::string::npos) {
                // Turns an entry's own thumbnail into another's. In case 3, "x=a" first becomes
                // the entry "case3_x" with "thumb/case3_x.png", which is then replaced by
                // "thumb/case3_a.png", the path the entry "a" uses too. The entry's own name
                // stays, so the list still has three movies for two thumbnails.
                const std::string own = "thumb/" + prefix + e.substr(0, eq) + ".png";
                entry.replace(entry.find(own), own.size(),
                              "thumb/" + prefix + e.substr(eq + 1) + ".png");
            }
            entries.push_back(entry);
        }
        // Thumbnails expected to be asked for zero times are served as well. A needless fetch
        // would then succeed and show up in the count and in the file's text, rather than be
        // hidden by a 404.
        for (const auto& [name, times] : c.requests)
            server.Put("thumb/" + prefix + name + ".png", "served " + name);
        server.Put("catalogue/movie_list_en_us.json", CatalogueJson("en", "us", entries));
        for (const std::string& name : c.onDisk)
            ASSERT_TRUE(engine::files::WriteText(thumbDir() + "/" + prefix + name + ".png", "kept " + name));

        ASSERT_EQ(Load(true), Types::LoadState::Success);
        EXPECT_EQ(loader->lastLoadList().movieList().size(), c.entries.size());
        for (const auto& [name, times] : c.requests) {
            const std::string file = prefix + name + ".png";
            EXPECT_EQ(server.CountRequests("\"GET /thumb/" + file + "\""), times) << name;
            // The text tells where a file came from: "kept a" was put there by the test and must
            // not be overwritten, "served a" came from the server.
            const bool kept = std::find(c.onDisk.begin(), c.onDisk.end(), name) != c.onDisk.end();
            EXPECT_EQ(ReadFile(thumbDir() + "/" + file), (kept ? "kept " : "served ") + name);
        }
    }
}

TEST_F(ThumbnailTest, AnInterruptedThumbnailIsFetchedAgainNextTime) {
    const std::string full = MovieBytes(40000, 7);
    // Read by the handler on a server thread and changed by the test between the two loads, hence
    // atomic. It and the image are declared before the server, so they outlive the handlers that
    // refer to them.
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
        // The response announces all 40000 bytes. The first call, at offset 0, writes 20000; the
        // next comes with offset 20000 and returns false, which closes the connection early. The
        // client can tell from the announced length that the image is incomplete.
        res.set_content_provider(full.size(), "image/png",
                                 [&full](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0)
                                         return false;  // the connection drops after half the image
                                     return sink.write(full.data(), full.size() / 2);
                                 });
    });
    server.Start();
    MakeLoader(server.base());

    ASSERT_EQ(Load(true), Types::LoadState::Success);
    // The folder must hold no file at all, which rules out a partial download under a temporary
    // name as well as under the final one.
    EXPECT_TRUE(engine::files::ListFiles(thumbDir()).empty());

    cut = false;
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    EXPECT_EQ(engine::files::ListFiles(thumbDir()), std::vector<std::string>{"cut.png"});
    EXPECT_TRUE(ReadFile(thumbDir() + "/cut.png") == full);
    // One hit for the broken attempt and one for the repeat. A single hit would mean that the cut
    // image had been taken as present.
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
                                     if (offset == 0) return sink.write(full.data(), full.size() / 2);
                                     // The handler has to leave its loop when the server stops,
                                     // because the server's shutdown waits for running handlers to
                                     // return.
                                     while (!server.stopping())
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                     return false;
                                 });
    });
    server.Start();
    MakeLoader(server.base());

    int calls = 0;
    // Starts as an error, so Success below can only have come from the callback.
    Types::LoadState state = Types::LoadState::NetworkError;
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
    // The cached catalogue has to be in place before the load, which reads it once the server has
    // answered that it has no catalogue.
    ASSERT_TRUE(
        engine::files::WriteText(cacheFile(), CatalogueJson("en", "us", {PlainEntry("a")})));
    MakeLoader(server.base());
    // A failed catalogue request with a usable cache is reported as Success, not as a network
    // error.
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    EXPECT_EQ(ReadFile(thumbDir() + "/a.png"), "png");
}

}  // namespace
}  // namespace contenttest
