// Plain movie downloads: success and replace, the stall rule, slow drips, HTTP errors, dropped
// connections, and the download stream across failures.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/content/movie_list_loader.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

// Runs the movie loader against HTTP servers started inside the test and checks what each download
// leaves behind. A test registers its routes, starts the server, builds the loader on that
// server's base and then subscribes to the download stream. From there the result is read in
// several places that have to agree: the completion callback, the stream, the log, the reported
// progress and the contents of the movie folder. Transfers advance while the test steps frames, so
// timing checks use the world's clock and not the machine's.
Models::MovieParams PlainMovie(const std::string& name) {
    Models::MovieParams entry;
    entry.title = name;
    entry.thumb = "thumb/" + name + ".png";
    entry.movie = "movie/" + name + ".mp4";
    entry.category_id = Types::MovieListCategoryID::Fun;
    return entry;
}

// Collects what the loader publishes, in order of arrival. The subscription is declared last, so
// it is destroyed before the two vectors its callbacks write to.
struct StreamLog {
    std::vector<std::string> published;
    std::vector<std::string> errors;
    engine::Subscription subscription;
    // Both callbacks capture this, so the object must stay where it is once attached. It needs an
    // existing loader, hence the call after MakeLoader in each test.
    void Attach(Services::MovieListLoader& loader) {
        subscription = loader.movieDownloaded.Subscribe(
            [this](const Models::MovieParams& entry) { published.push_back(entry.title); },
            [this](const std::string& error) { errors.push_back(error); });
    }
};

class DownloadTest : public ContentTest {
  protected:
    // The movie folder holds nothing but these names.
    void ExpectMovieFolder(const std::vector<std::string>& names) {
        // Compares the whole listing, so an extra file fails as surely as a missing one. With an
        // empty list the folder must be empty, which is how the failure tests show that no partial
        // download stayed.
        EXPECT_EQ(engine::files::ListFiles(movieDir()), names);
        EXPECT_TRUE(engine::files::ListDirectories(movieDir()).empty());
    }
};

TEST_F(DownloadTest, APlainMovieIsStreamedIntoPlaceAndReplacesAnOldCopy) {
    ReferenceServer server;
    // 3 MiB plus 17 bytes is 3145745, so the body does not end on a power-of-two buffer boundary
    // and a lost or padded tail would show in the comparison below.
    const std::string movie = MovieBytes(3 * 1024 * 1024 + 17, 1);
    server.Put("movie/clip01.mp4", movie);
    MakeLoader(server.base());
    // The old copy has different bytes, so the later content check can pass only if the download
    // really took its place.
    ASSERT_TRUE(engine::files::WriteText(movieDir() + "/clip01.mp4", "an older download"));
    StreamLog stream;
    stream.Attach(*loader);

    EXPECT_FALSE(loader->ExistContentsFile(PlainMovie("missing")));
    auto outcome = Download(PlainMovie("clip01"));
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.path, movieDir() + "/clip01.mp4");
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data, as
    // EXPECT_EQ would.
    EXPECT_TRUE(ReadFile(outcome.path) == movie);
    EXPECT_EQ(stream.published, std::vector<std::string>{"clip01"});
    EXPECT_TRUE(stream.errors.empty());
    EXPECT_TRUE(log.Contains(server.base() + "movie/clip01.mp4"));
    EXPECT_TRUE(log.Contains("Download Completed " + server.base() + "movie/clip01.mp4"));
    EXPECT_TRUE(loader->ExistContentsFile(PlainMovie("clip01")));
    // Progress belongs to the running request; once that has ended it reads zero again, not one.
    EXPECT_EQ(loader->movieProgress(), 0.0f);
    ExpectMovieFolder({"clip01.mp4"});  // no temporary file left
}

// Sends half of the declared body, then holds the connection open without sending more.
class StallingServer : public TrickServer {
  public:
    explicit StallingServer(size_t size) {
        Get("/movie/stall.mp4", [this, size](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                size, "video/mp4", [this, size](size_t offset, size_t, httplib::DataSink& sink) {
                    // The provider is called again with the offset moved on by what was written.
                    // For 200000 bytes the first call has offset 0 and sends 100000; the second
                    // has offset 100000, fails this test and falls into the wait.
                    if (offset < size / 2) {
                        const std::string half = MovieBytes(size / 2, 3);
                        return sink.write(half.data(), half.size());
                    }
                    while (!stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    // Reached once the server is stopping. Returning false gives up the transfer,
                    // which lets the handler thread end.
                    return false;
                });
        });
        Start();
    }
};

TEST_F(DownloadTest, AStallAfterHalfTheBytesTimesOutAfterFiveSecondsOfFrameTime) {
    StallingServer server(200000);
    MakeLoader(server.base());
    StreamLog stream;
    stream.Attach(*loader);
    // Shared with the callback by value, so the result outlives the test body if an ASSERT leaves
    // early while the request is still pending.
    auto outcome = std::make_shared<Outcome>();
    loader->MovieDownload(PlainMovie("stall"), [outcome](bool success, const std::string& path) {
        outcome->done = true;
        outcome->success = success;
        outcome->path = path;
    });
    // Real time between frames until the first half has arrived...
    ASSERT_TRUE(Pump([&] { return loader->movieProgress() >= 0.5f || outcome->done; }, 20, 1));
    ASSERT_FALSE(outcome->done) << "the download ended before the stall";
    ASSERT_EQ(engine::files::ListFiles(movieDir()).size(), 1u);  // the temporary file
    // Start of the stall as the test sees it; the wait is measured from here.
    const double halfAt = world->time();
    // ...then frames as fast as they go: only frame time counts towards the stall.
    double timedOutAt = -1;
    ASSERT_TRUE(Pump(
        [&] {
            // Takes the time of the first frame on which the log line is seen. The check for a
            // negative value keeps later frames from overwriting it, even if the callback comes
            // after the log line.
            if (timedOutAt < 0 && log.Contains("Error : timeout")) timedOutAt = world->time();
            return outcome->done;
        },
        20, 0));
    ASSERT_GE(timedOutAt, 0);
    const double waited = timedOutAt - halfAt;
    // Aborted on the first frame later than 5 s after the last byte. The half is seen on the
    // frame that polls it, which under load can be one frame after the last byte came.
    EXPECT_GE(waited, 5.0 - 1.0 / 60 - 1e-9);
    // A tenth of a second is six frames at 60 per second, so an abort that comes clearly late
    // fails too.
    EXPECT_LT(waited, 5.0 + 0.1);
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->path, "");
    EXPECT_TRUE(log.Contains("Error : timeout"));
    // Listeners get one general message; the reason, here the timeout, is found in the log.
    EXPECT_EQ(stream.errors, std::vector<std::string>{"failed download movie"});
    EXPECT_TRUE(stream.published.empty());
    ExpectMovieFolder({});
}

TEST_F(DownloadTest, ASlowButSteadyDripIsNeverAborted) {
    constexpr size_t kChunk = 1024;
    constexpr int kChunks = 8;
    // The server sends chunk i only once the test has released it, so the gaps between chunks
    // are measured in frames the test steps, whatever the machine's load.
    TrickServer server;
    // Written by the test and read on the server's thread, hence atomic.
    std::atomic<int> released{0};
    const std::string movie = MovieBytes(kChunk * kChunks, 2);
    server.Get("/movie/drip.mp4", [&server, &released, &movie](const httplib::Request&,
                                                               httplib::Response& res) {
        res.set_content_provider(
            kChunk * kChunks, "video/mp4",
            [&server, &released, &movie](size_t offset, size_t, httplib::DataSink& sink) {
                // Offset 2048 gives index 2, which waits until three chunks are released. Each
                // write below is exactly one chunk, so the offset stays a multiple of kChunk.
                const int index = static_cast<int>(offset / kChunk);
                while (released.load() <= index) {
                    // Without this exit a test that failed before releasing the last chunk would
                    // leave the handler waiting forever.
                    if (server.stopping()) return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return sink.write(movie.data() + offset, kChunk);
            });
    });
    server.Start();
    MakeLoader(server.base());
    auto outcome = std::make_shared<Outcome>();
    loader->MovieDownload(PlainMovie("drip"), [outcome](bool success, const std::string& path) {
        outcome->done = true;
        outcome->success = success;
        outcome->path = path;
    });
    const double started = world->time();
    // Each chunk arrives 4.5 s of frame time after the one before: never a stall of 5 s, while
    // the whole transfer takes far longer than that.
    for (int i = 0; i < kChunks; ++i) {
        SCOPED_TRACE(i);
        released = i + 1;
        const int64_t bytes = static_cast<int64_t>(kChunk) * (i + 1);
        // Progress is turned back into bytes: after the third chunk it is 3072 of 8192, or 0.375,
        // and eighths are exact in a float. The check for done is needed for the last chunk,
        // because progress falls back to zero when the request ends.
        ASSERT_TRUE(Pump([&] {
            return outcome->done ||
                   loader->movieProgress() * (kChunk * kChunks) >= static_cast<float>(bytes);
        })) << "chunk "
            << i << " never arrived";
        if (i + 1 < kChunks) {
            ASSERT_FALSE(outcome->done) << "ended before its last chunk";
            world->RunFrames(1);  // the download sees the new bytes
            // 270 frames at 60 per second are 4.5 s, half a second short of the limit.
            world->RunFrames(270);
        }
    }
    ASSERT_TRUE(Pump([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->success);
    // Seven gaps of 4.5 s make 31.5 s, over six times the stall limit, so a limit on the total
    // time would have ended this download.
    EXPECT_GT(world->time() - started, (kChunks - 1) * 4.5);
    EXPECT_EQ(engine::files::FileSize(movieDir() + "/drip.mp4"),
              static_cast<int64_t>(kChunk * kChunks));
    EXPECT_FALSE(log.Contains("Error : timeout"));
}

TEST_F(DownloadTest, FailuresDeleteTheTemporaryFileAndReportOnTheStream) {
    TrickServer server;
    server.Get("/movie/missing.mp4", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such movie", "text/plain");
    });
    // Declares a length, sends half and closes the connection.
    server.Get("/movie/dropped.mp4", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(100000, "video/mp4",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The second call comes with offset 50000 and gives up, so
                                     // the client sees fewer bytes than the declared 100000.
                                     if (offset > 0) return false;
                                     const std::string half = MovieBytes(50000, 4);
                                     return sink.write(half.data(), half.size());
                                 });
    });
    server.Start();
    MakeLoader(server.base());
    StreamLog stream;
    stream.Attach(*loader);
    for (const char* name : {"missing", "dropped"}) {
        SCOPED_TRACE(name);
        // Clears the lines of the previous name, which could otherwise satisfy the checks for this
        // one.
        log.Clear();
        auto outcome = Download(PlainMovie(name));
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.path, "");
        EXPECT_TRUE(log.ContainsPart("Error : "));
        EXPECT_FALSE(log.Contains("Error : timeout"));
        // The 404 has a complete body of its own, yet that must not count as a finished movie.
        EXPECT_FALSE(log.ContainsPart("Download Completed"));
        ExpectMovieFolder({});
    }
    EXPECT_EQ(stream.errors,
              (std::vector<std::string>{"failed download movie", "failed download movie"}));
    EXPECT_TRUE(stream.published.empty());
}

TEST_F(DownloadTest, AFailedDownloadDoesNotEndTheStream) {
    ReferenceServer server;
    server.Put("movie/good.mp4", MovieBytes(40000, 5));
    MakeLoader(server.base());
    StreamLog stream;
    stream.Attach(*loader);
    // The failure comes first on purpose: the second download then shows that the same
    // subscription still receives values after an error. No movie was put on the server under this
    // name.
    EXPECT_FALSE(Download(PlainMovie("absent")).success);
    EXPECT_TRUE(Download(PlainMovie("good")).success);
    EXPECT_EQ(stream.errors, std::vector<std::string>{"failed download movie"});
    EXPECT_EQ(stream.published, std::vector<std::string>{"good"});
    EXPECT_TRUE(stream.subscription.active());
}

TEST_F(DownloadTest, AFailedRequestIsClearedOnlyAfterItsCallbackAndTheStream) {
    TrickServer server;
    // Declares a length, sends half and closes the connection: progress stays at one half.
    server.Get("/movie/dropped.mp4", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(100000, "video/mp4",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0) return false;
                                     const std::string half = MovieBytes(50000, 4);
                                     return sink.write(half.data(), half.size());
                                 });
    });
    // Slow enough that its progress can be watched.
    const std::string slowMovie = MovieBytes(100000, 6);
    server.Get("/movie/slow.mp4",
               [&server, &slowMovie](const httplib::Request&, httplib::Response& res) {
                   res.set_content_provider(
                       100000, "video/mp4",
                       [&server, &slowMovie](size_t offset, size_t, httplib::DataSink& sink) {
                           if (server.stopping()) return false;
                           // Ten writes of 10000 bytes with 20 ms before each take at least 200
                           // ms, enough for several frames to see a partial value.
                           std::this_thread::sleep_for(std::chrono::milliseconds(20));
                           return sink.write(slowMovie.data() + offset,
                                             std::min<size_t>(10000, 100000 - offset));
                       });
               });
    server.Start();
    MakeLoader(server.base());

    // Minus one is no possible progress, so a callback that never ran fails the checks below.
    float progressInCallback = -1, progressOnStream = -1;
    // The stream's listener starts the next download at once, as a retry would.
    bool retryDone = false, retrySuccess = false;
    float retryProgress = 0;
    engine::Subscription sub = loader->movieDownloaded.Subscribe(
        [](const Models::MovieParams&) {},
        [&](const std::string&) {
            progressOnStream = loader->movieProgress();
            // Starts a request from inside the report of the failed one. Clearing the failed
            // request afterwards must leave this new one alone, or its progress and callback would
            // be lost.
            loader->MovieDownload(PlainMovie("slow"), [&](bool ok, const std::string&) {
                retryDone = true;
                retrySuccess = ok;
            });
        });
    bool firstDone = false;
    loader->MovieDownload(PlainMovie("dropped"), [&](bool success, const std::string&) {
        EXPECT_FALSE(success);
        firstDone = true;
        progressInCallback = loader->movieProgress();
    });
    ASSERT_TRUE(Pump([&] { return firstDone; }));
    EXPECT_FLOAT_EQ(progressInCallback, 0.5f);
    EXPECT_FLOAT_EQ(progressOnStream, 0.5f);
    // The retry's own request is the one whose progress shows.
    ASSERT_TRUE(Pump([&] {
        // Keeps the highest value seen, since progress is back at zero by the time the retry is
        // known to be done.
        retryProgress = std::max(retryProgress, loader->movieProgress());
        return retryDone;
    }));
    EXPECT_TRUE(retrySuccess);
    EXPECT_GT(retryProgress, 0.0f);
    EXPECT_LT(retryProgress, 1.0f + 1e-6f);
    EXPECT_EQ(loader->movieProgress(), 0.0f);
}

TEST_F(DownloadTest, AMovieNameThatLeavesTheMovieFolderIsRefused) {
    ReferenceServer server;
    MakeLoader(server.base());
    StreamLog stream;
    stream.Attach(*loader);
    // The first name resolves to the parent folder, the other two have no file name at all. Each
    // would point at an existing folder, so ExistContentsFile has to refuse them as well.
    for (const char* movie : {"movie/..", "", "movie/"}) {
        SCOPED_TRACE(movie);
        auto entry = PlainMovie("x");
        entry.movie = movie;
        auto outcome = Download(entry);
        EXPECT_FALSE(outcome.success);
        EXPECT_FALSE(loader->ExistContentsFile(entry));
    }
    EXPECT_EQ(stream.errors.size(), 3u);
    // The refusal comes before any request is sent, yet each one still reaches the stream as an
    // error.
    EXPECT_EQ(server.CountRequests("GET"), 0);
    ExpectMovieFolder({});
}

}  // namespace
}  // namespace contenttest
