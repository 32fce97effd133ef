/*
 * Takes a wanted thumbnail from a queue through a web request and a worker's write to its
 * callbacks, and keeps the folder's size bounded. Fetch queues a job; Pump advances the running
 * ones, starts new ones, then trims and runs the callbacks of those that ended. _byPath joins
 * repeated wants of one path and shields unfinished jobs from Trim. The ledger holds sizes and
 * uses; until Adopt installs one, nothing is counted or trimmed.
 */
#include "app/content/thumbnail_fetcher.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/net/address.h"
#include "engine/net/web_request.h"

namespace Services {

// No callbacks run here, so whoever still waits for a fetch gets no answer. A write task holds its
// own copy of the path and a share of the request, and so needs nothing of this object.
ThumbnailFetcher::~ThumbnailFetcher() {
    // Dropping the requests aborts them; writes already handed to a worker finish on their own.
    for (auto& job : _running) {
        if (job->request) job->request->Abort();
    }
}

// Touches no member, which lets it run on a worker. A folder that cannot be opened gives an empty
// ledger, and an error on the way ends the listing with what was found so far. Write times stand
// in for the uses of earlier runs.
std::unique_ptr<ThumbnailFetcher::Ledger> ThumbnailFetcher::ReadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    auto ledger = std::make_unique<Ledger>();
    std::vector<std::pair<int64_t, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::string name = it->path().filename().string();
        if (engine::files::IsAtomicTempName(name)) continue;
        const auto size = it->file_size(fileEc);
        if (fileEc) continue;
        const auto written = it->last_write_time(fileEc);
        const int64_t stamp =
            fileEc ? 0
                   : std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch())
                         .count();
        const std::string path = engine::files::Join(folder, name);
        // Ledger keys are compared as text, so the paths given to Fetch, Used and Keep must be
        // spelled as Join spells them here.
        ledger->files[path] = {static_cast<int64_t>(size), stamp};
        ledger->bytes += static_cast<int64_t>(size);
        found.emplace_back(stamp, path);
    }
    // Trim takes victims from the front of the order, so the pairs must go in with the oldest
    // first.
    std::sort(found.begin(), found.end());
    for (auto& f : found) {
        // The clock ends no lower than the newest stamp, so later uses sort after the listed
        // files: stamps 100 and 250 give 250, and the next use is 251.
        ledger->clock = std::max(ledger->clock, f.first);
        ledger->order.push_back(std::move(f));
    }
    return ledger;
}

void ThumbnailFetcher::Adopt(std::unique_ptr<Ledger> ledger) {
    if (!ledger) return;
    _ledger = std::move(ledger);
    // The listed folder may already be past the bound, so it is trimmed without waiting for a
    // write.
    Trim();
}

void ThumbnailFetcher::Used(const std::string& path) {
    if (!_ledger) return;
    auto it = _ledger->files.find(path);
    if (it == _ledger->files.end()) return;
    // The old pair is not searched for; it goes stale because its use no longer equals lastUse.
    // With (5, path) in the order and the clock at 9, (10, path) is appended and Trim later skips
    // the 5.
    it->second.lastUse = ++_ledger->clock;
    _ledger->order.emplace_back(it->second.lastUse, path);
    // Uses leave stale pairs behind; past twice the files they are swept out.
    if (_ledger->order.size() > 2 * _ledger->files.size() + 64) {
        std::erase_if(_ledger->order, [this](const auto& pair) {
            auto f = _ledger->files.find(pair.second);
            return f == _ledger->files.end() || f->second.lastUse != pair.first;
        });
    }
}

void ThumbnailFetcher::Fetch(Wanted wanted, Done done, bool urgent) {
    // A second want for a path adds only its callback; the address of the first one stays. A job
    // that is already running is not in the queue, so urgent changes nothing for it.
    if (auto it = _byPath.find(wanted.path); it != _byPath.end()) {
        std::shared_ptr<Job> job = it->second;
        if (done) job->done.push_back(std::move(done));
        if (urgent) {
            auto queued = std::find(_queue.begin(), _queue.end(), job);
            if (queued != _queue.end()) {
                _queue.erase(queued);
                _queue.push_front(job);
            }
        }
        return;
    }
    auto job = std::make_shared<Job>();
    job->wanted = std::move(wanted);
    if (done) job->done.push_back(std::move(done));
    _byPath[job->wanted.path] = job;
    // Urgent jobs go to the very front, so of two urgent fetches the later one starts first.
    if (urgent) {
        _queue.push_front(std::move(job));
    } else {
        _queue.push_back(std::move(job));
    }
}

void ThumbnailFetcher::DropWaiting() {
    std::deque<std::shared_ptr<Job>> dropped;
    // The queue and _byPath are cleared before the callbacks run, so a callback that fetches the
    // same path gets a fresh job instead of joining a dropped one.
    dropped.swap(_queue);
    for (auto& job : dropped) _byPath.erase(job->wanted.path);
    for (auto& job : dropped) {
        for (auto& done : job->done) {
            if (done) done(false);
        }
    }
}

// A job with a valid write has its reply already and takes no pool place, so _running can hold
// more than kPoolSize jobs.
int ThumbnailFetcher::runningRequests() const {
    return static_cast<int>(std::count_if(_running.begin(), _running.end(),
                                          [](const auto& job) { return !job->write.valid(); }));
}

void ThumbnailFetcher::Start(Job& job) {
    // An in-memory request with an overall limit, so one dripping or stalled thumbnail cannot
    // hold a pool place for good.
    job.request = engine::WebRequest::Get(job.wanted.address);
    // Read as the request starts, so setTimeLimit does not change requests already running.
    job.request->setTimeout(_timeLimit);
    job.request->Send();
}

void ThumbnailFetcher::Pump() {
    std::vector<std::shared_ptr<Job>> finished;
    std::vector<bool> outcomes;
    for (size_t i = 0; i < _running.size();) {
        Job& job = *_running[i];
        bool end = false, fetched = false;
        // The write task tells the phase: while it is not valid the job waits for its request,
        // afterwards for the worker.
        if (!job.write.valid()) {
            if (job.request->isDone()) {
                if (job.request->isNetworkError() || job.request->isHttpError()) {
                    const std::string why =
                        job.request->error().empty()
                            ? engine::Fmt("HTTP {0}", job.request->responseCode())
                            : job.request->error();
                    engine::Log::Warning(engine::Fmt(
                        "{0} : {1}", engine::net::RedactAddress(job.wanted.address), why));
                    end = true;
                } else {
                    // Written beside the final name and renamed into place, on a worker.
                    job.write = engine::Tasks::Run([path = job.wanted.path, request = job.request] {
                        // The captured request keeps the reply alive for the worker even if the
                        // fetcher is destroyed meanwhile.
                        auto status = engine::files::WriteAtomic(path, request->text());
                        if (!status) engine::Log::Error(status.error());
                        return static_cast<bool>(status);
                    });
                }
            }
        } else if (job.write.IsCompleted()) {
            end = true;
            // An empty result means the task itself failed, and its error is logged below; a false
            // one means WriteAtomic failed, which the worker has logged.
            fetched = job.write.result() && *job.write.result();
            if (!job.write.result()) engine::Log::Error(job.write.error());
            if (fetched) {
                const int64_t bytes = static_cast<int64_t>(job.request->text().size());
                engine::Log::Info(engine::Fmt("{0} : {1}", job.wanted.path, bytes));
                if (_ledger) {
                    // A new path starts at zero bytes, and a rewritten one counts only the
                    // difference: 20,000 bytes replaced by 23,000 add 3,000.
                    auto& file = _ledger->files[job.wanted.path];
                    _ledger->bytes += bytes - file.bytes;
                    file.bytes = bytes;
                    file.lastUse = ++_ledger->clock;
                    _ledger->order.emplace_back(file.lastUse, job.wanted.path);
                }
            }
        }
        if (end) {
            finished.push_back(std::move(_running[i]));
            outcomes.push_back(fetched);
            _running.erase(_running.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // A reply handed to a worker above has freed its place, so a queued job can start in the same
    // frame.
    while (!_queue.empty() && runningRequests() < kPoolSize) {
        std::shared_ptr<Job> job = std::move(_queue.front());
        _queue.pop_front();
        Start(*job);
        _running.push_back(std::move(job));
    }
    // Finished fetches are no longer spared by the trim: thumbnails that all came in during
    // one frame would otherwise all stay, and the folder past its bound until the next write.
    for (const auto& job : finished) _byPath.erase(job->wanted.path);
    if (!finished.empty()) Trim();
    // Callbacks last: they may queue more.
    for (size_t i = 0; i < finished.size(); ++i) {
        for (auto& done : finished[i]->done) {
            if (done) done(outcomes[i]);
        }
    }
}

void ThumbnailFetcher::Trim() {
    if (!_ledger || _ledger->bytes <= _cacheBytes) return;
    std::vector<std::string> victims;
    // Set aside oldest first and so put back in reverse: for a then b, pushing b and then a to the
    // front restores a, b.
    std::vector<std::pair<int64_t, std::string>> spared;
    while (_ledger->bytes > _cacheBytes && !_ledger->order.empty()) {
        auto [use, path] = std::move(_ledger->order.front());
        _ledger->order.pop_front();
        auto it = _ledger->files.find(path);
        if (it == _ledger->files.end() || it->second.lastUse != use) continue;  // stale
        // Kept thumbnails and paths with an unfinished job are passed over, so the folder can stay
        // past its bound when nothing else is left.
        if (_kept.contains(path) || _byPath.contains(path)) {
            spared.emplace_back(use, std::move(path));
            continue;
        }
        // The ledger counts the file as gone at once, before the worker deletes it.
        _ledger->bytes -= it->second.bytes;
        _ledger->files.erase(it);
        victims.push_back(std::move(path));
    }
    // The spared keep their place at the old end.
    for (auto it = spared.rbegin(); it != spared.rend(); ++it)
        _ledger->order.push_front(std::move(*it));
    if (victims.empty()) return;
    engine::Log::Info(
        engine::Fmt("thumbnail cache: {0} thumbnails removed to stay within {1} bytes",
                    victims.size(), _cacheBytes));
    engine::Tasks::Run([victims = std::move(victims)] {
        for (const std::string& path : victims) engine::files::DeleteFile(path);
    });
}

}  // namespace Services
