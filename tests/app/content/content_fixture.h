#pragma once
// Shared pieces of the content tests: the reference content server in-process, a test server
// that misbehaves on purpose, zip archives written with libzip, and a world fixture that steps
// frames with a little real time in between (the network works in wall time, the stall rule
// in frame time).
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/content/movie_list_loader.h"
#include "app/records/movie_params.h"
#include "support/test_support.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {
class ContentServer;
}

namespace servertest {
class NginxServer;
}

namespace contenttest {

// A catalogue body with the given entries (JSON objects as text) and format version.
std::string CatalogueJson(const std::string& language, const std::string& region,
                          const std::vector<std::string>& entries, int androidVersion = 2,
                          const std::vector<std::string>& customEntries = {});
std::string PlainEntry(const std::string& name, int category = 1);
std::string CustomEntry(const std::string& name, int category = 2);
// A playable movie of size bytes: a short clip followed by a box that players skip, filled with
// bytes that differ by seed, so a replaced file can be told apart. Sizes too small for the clip
// (thumbnails, bodies cut in half) get the seeded bytes alone, which are no movie.
std::string MovieBytes(size_t size, int seed);

// The reference server on an ephemeral loopback port, serving its own content folder. With
// SPHERECAST_REFERENCE_SERVER=nginx in the environment, nginx serves the folder instead with
// server/nginx/spherecast-content.conf, so the same tests check that deployment.
class ReferenceServer {
  public:
    ReferenceServer();
    ~ReferenceServer();
    // "http://127.0.0.1:PORT/"
    std::string base() const;
    // Writes a file below the content folder (folders are created).
    void Put(const std::string& relativePath, const std::string& bytes);
    // Request lines logged so far that contain part.
    int CountRequests(const std::string& part);
    const std::string& contentDir() const { return _content.path(); }

  private:
    sctest::TempDir _content;
    std::mutex _mutex;
    std::vector<std::string> _lines;
    std::unique_ptr<server::ContentServer> _server;
    std::unique_ptr<servertest::NginxServer> _nginx;
};

// A cpp-httplib server whose handlers the test writes. Handlers that hold a reply open poll
// stopping() so the server can always shut down.
class TrickServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    TrickServer();
    ~TrickServer();
    void Get(const std::string& pattern, Handler handler);
    void Start();
    std::string base() const;
    bool stopping() const { return _stopping.load(); }
    int Hits(const std::string& path);

  private:
    std::unique_ptr<httplib::Server> _http;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    int _port = 0;
    std::mutex _mutex;
    std::map<std::string, int> _hits;
};

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = false;
    bool symlink = false;  // the data is the link target
};
// Writes a zip archive; false when libzip refused.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);
// A branching movie archive: manifest.json naming the sections, and those section files.
std::string ManifestJson(const std::vector<std::string>& sectionMovies);

std::string ReadFile(const std::string& path);

class ContentTest : public sctest::WorldTest {
  protected:
    ContentTest();
    ~ContentTest() override;

    Services::MovieListLoader::Settings SettingsFor(const std::string& host) const;
    Services::MovieListLoader* MakeLoader(
        const std::string& host, Types::LanguageType language = Types::LanguageType::English,
        Types::RegionType region = Types::RegionType::NorthAmerica);
    // Steps frames, sleeping sleepMs of real time after each, until pred holds or the wall-clock
    // limit passes; true if it held. With sleepMs above 0, frames also follow real time (at most
    // one per 1/60 s) while a web request is in flight, as headless runs of the application do:
    // the download stall rule counts frame time, and frame time must not outrun a loaded
    // machine's network threads. A sleepMs of 0 steps flat out, for tests about frame time only.
    bool Pump(const std::function<bool()>& pred, double wallSeconds = 20, int sleepMs = 1);
    // Runs LoadList and waits for its one callback.
    Types::LoadState Load(bool loadThumbnail);
    struct Outcome {
        bool done = false;
        bool success = false;
        std::string path;
    };
    Outcome Download(const Models::MovieParams& entry, int sleepMs = 1);

    std::string cacheFile() const { return data / "movie_list.json"; }
    std::string movieDir() const { return cache / "movie"; }
    std::string thumbDir() const { return cache / "thumb"; }

    sctest::TempDir data, cache;
    Services::MovieListLoader* loader = nullptr;
};

}  // namespace contenttest
