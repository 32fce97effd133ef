#pragma once
// Fetches thumbnails into the thumbnail folder a few at a time. The requests share the network
// worker's connections to the content server (libcurl's multi handle keeps them open), so a page
// of six thumbnails costs a few round trips instead of six connections one after another. Each
// reply is written beside its final name and renamed into place on a worker; the frame only
// starts requests and reads their flags.
//
// The folder is a cache bounded in bytes: once a write takes it past the bound, the thumbnails
// used least recently go first, except those named as kept (the stored movies' thumbnails, which
// the delete page shows). A thumbnail that goes is simply fetched again when it is next shown.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/tasks.h"

namespace engine {
class WebRequest;
}

namespace Services {

class ThumbnailFetcher {
  public:
    // Requests running at once.
    static constexpr int kPoolSize = 4;
    // The thumbnail folder's bound: at about 21 KB a thumbnail, some 3,000 of them.
    static constexpr int64_t kCacheBytes = int64_t{64} << 20;

    // fetched: the file is now in the folder.
    using Done = std::function<void(bool fetched)>;
    struct Wanted {
        std::string path;     // where it goes
        std::string address;  // where it comes from
    };
    // What the folder holds, oldest use first. Made on a worker from a listing of the folder
    // (ReadFolder), handed to the fetcher whole.
    struct Ledger {
        struct File {
            int64_t bytes = 0;
            int64_t lastUse = 0;
        };
        std::unordered_map<std::string, File> files;
        std::deque<std::pair<int64_t, std::string>> order;  // (use, path); stale pairs skipped
        int64_t bytes = 0;
        int64_t clock = 0;  // the last use given out
    };
    // Lists the folder (any thread).
    static std::unique_ptr<Ledger> ReadFolder(const std::string& folder);

    ThumbnailFetcher() = default;
    ~ThumbnailFetcher();
    ThumbnailFetcher(const ThumbnailFetcher&) = delete;
    ThumbnailFetcher& operator=(const ThumbnailFetcher&) = delete;

    void setTimeLimit(double seconds) { _timeLimit = seconds; }
    void setCacheBytes(int64_t bytes) { _cacheBytes = bytes; }
    int64_t cacheBytes() const { return _cacheBytes; }

    // Queues a fetch. An urgent one goes before those waiting (the page being shown before its
    // neighbours); one already queued or running only gets the callback added (and moves up when
    // urgent). Callbacks run on the main thread from Pump.
    void Fetch(Wanted wanted, Done done, bool urgent);
    // Forgets the waiting fetches that have not started (their callbacks get false).
    void DropWaiting();
    // Once a frame: starts requests up to the pool size, finishes those that are done.
    void Pump();
    // Fetches queued, running or being written.
    size_t pending() const { return _queue.size() + _running.size(); }
    int runningRequests() const;

    // The folder's files as a worker listed them; later writes add to it.
    void Adopt(std::unique_ptr<Ledger> ledger);
    bool adopted() const { return _ledger != nullptr; }
    // Marks a thumbnail as used now (it goes last when the folder is trimmed).
    void Used(const std::string& path);
    // Thumbnails never trimmed away.
    void Keep(std::unordered_set<std::string> paths) { _kept = std::move(paths); }
    int64_t folderBytes() const { return _ledger ? _ledger->bytes : 0; }

  private:
    struct Job {
        Wanted wanted;
        std::vector<Done> done;
        std::shared_ptr<engine::WebRequest> request;
        engine::Task<bool> write;
    };
    void Start(Job& job);
    void Trim();

    std::deque<std::shared_ptr<Job>> _queue;
    std::vector<std::shared_ptr<Job>> _running;
    std::unordered_map<std::string, std::shared_ptr<Job>> _byPath;
    std::unique_ptr<Ledger> _ledger;
    std::unordered_set<std::string> _kept;
    int64_t _cacheBytes = kCacheBytes;
    double _timeLimit = 10.0;
};

}  // namespace Services
