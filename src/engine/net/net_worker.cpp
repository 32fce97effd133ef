#include "engine/net/net_worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/address.h"
#include "engine/net/curl_library.h"

namespace engine::net {
namespace {

// Connection set-up only; a movie may take as long as it takes (the application aborts a
// download after 5 seconds without new bytes).
constexpr long kConnectTimeoutSeconds = 15;
// In-memory requests (catalogue, thumbnails, reports) have no other guard against a server that
// stops sending, so they give up after this long below 1 byte per second.
constexpr long kMemoryStallSeconds = 30;
constexpr long kMaxRedirects = 5;
// Large receive buffer for downloads into files: fewer write() calls per megabyte.
constexpr long kFileBufferBytes = 512 * 1024;
// An in-memory reply larger than this is refused rather than exhausting memory.
constexpr size_t kMaxMemoryBody = size_t{256} << 20;
// Of an error reply to a file request, this much is kept in text() for the log.
constexpr size_t kMaxErrorBodyKept = 64 * 1024;
constexpr int kPollTimeoutMs = 1000;

static_assert(CURL_ERROR_SIZE <= 256, "Transfer::errorBuffer is too small");

// The loaded libcurl: set by the network thread before it publishes its multi handle, and read
// only by that thread and by those that saw the handle.
const CurlLibrary* gCurl = nullptr;

// Requests handed to the worker and not yet finished; headless runs pace their frames by it.
std::atomic<int> gInFlight{0};

void Publish(Transfer& t) {
    t.done.store(true, std::memory_order_release);
    gInFlight.fetch_sub(1, std::memory_order_acq_rel);
}

void FailUnstarted(Transfer& t, std::string error) {
    t.networkError = true;
    t.error = std::move(error);
    Publish(t);
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t.sawFirstByte) {
        t.sawFirstByte = true;
        CURL* easy = static_cast<CURL*>(t.easy);
        long code = 0;
        gCurl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        curl_off_t length = -1;
        gCurl->easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0) t.contentLength.store(length, std::memory_order_relaxed);
        t.discardToFile = t.fd >= 0 && code >= 400;
        if (t.fd < 0) {
            if (length > static_cast<curl_off_t>(kMaxMemoryBody)) {
                t.localError = "Reply too large";
                return 0;
            }
            if (length > 0) t.body.reserve(static_cast<size_t>(length));
        }
    }
    if (t.fd >= 0 && !t.discardToFile) {
        size_t written = 0;
        while (written < n) {
            ssize_t w = ::write(t.fd, data + written, n - written);
            if (w < 0) {
                if (errno == EINTR) continue;
                t.localError =
                    std::string("Cannot write file '") + t.filePath + "': " + std::strerror(errno);
                return 0;
            }
            written += static_cast<size_t>(w);
        }
    } else if (t.fd >= 0) {
        size_t keep = std::min(n, kMaxErrorBodyKept - std::min(kMaxErrorBodyKept, t.body.size()));
        t.body.append(data, keep);
    } else {
        if (t.body.size() + n > kMaxMemoryBody) {
            t.localError = "Reply too large";
            std::string().swap(t.body);
            return 0;
        }
        // Grown by hand so the buffer never outgrows the cap (doubling would overshoot it).
        if (t.body.size() + n > t.body.capacity()) {
            // A fresh string takes the capacity asked for; reserve() on the old one would
            // round up to twice its capacity.
            std::string grown;
            grown.reserve(
                std::min(kMaxMemoryBody, std::max(t.body.size() + n, 2 * t.body.capacity())));
            grown.append(t.body);
            t.body.swap(grown);
        }
        t.body.append(data, n);
    }
    t.downloaded.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    return t.abortRequested.load(std::memory_order_relaxed) ? 1 : 0;
}

// Addresses with a user name or password are refused: requests never carry credentials.
std::string CheckAddress(const std::string& url) {
    CURLU* u = gCurl->url();
    if (!u) return "Out of memory";
    std::string problem;
    const bool control = std::any_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control || gCurl->url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "Malformed address '" + RedactAddress(url) + "'";
    } else {
        char* part = nullptr;
        if (gCurl->url_get(u, CURLUPART_USER, &part, 0) == CURLUE_OK)
            problem = "Credentials in the address are not sent";
        gCurl->free(part);
        part = nullptr;
        if (gCurl->url_get(u, CURLUPART_PASSWORD, &part, 0) == CURLUE_OK)
            problem = "Credentials in the address are not sent";
        gCurl->free(part);
    }
    gCurl->url_cleanup(u);
    return problem;
}

void StopWorker();

class Worker {
  public:
    // libcurl is loaded and set up by the thread itself: the first request comes during the
    // application's set-up, and loading it there would hold the main thread.
    explicit Worker(bool held) : _held(held), _thread([this] { Run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _released.notify_one();
        Wake();
        _thread.join();
    }

    void Hold(bool held) {
        {
            std::lock_guard lock(_mutex);
            _held = held;
        }
        if (!held) _released.notify_one();
    }

    void Submit(std::shared_ptr<Transfer> t) {
        std::string unavailable;
        {
            std::lock_guard lock(_mutex);
            if (_unavailable.empty()) {
                _pending.push_back(std::move(t));
            } else {
                unavailable = _unavailable;
            }
        }
        if (!unavailable.empty()) return FailUnstarted(*t, std::move(unavailable));
        // Before the multi handle exists there is nobody to wake: the thread takes the pending
        // list only after publishing the handle, so this request is seen either way.
        Wake();
    }

    void Wake() {
        if (CURLM* multi = _multi.load(std::memory_order_acquire)) gCurl->multi_wakeup(multi);
    }

  private:
    void Run() {
        if (!WaitUntilReleased()) return AbortWaiting();
        std::string why;
        const CurlLibrary* curl = LoadCurlLibrary(why);
        CURLM* multi = nullptr;
        if (curl) {
            if (curl->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
                why = "libcurl could not be initialised";
            } else if (multi = curl->multi_init(); !multi) {
                curl->global_cleanup();
                why = "libcurl could not make a multi handle";
            }
        }
        if (!multi) return GiveUp(why);
        // Exit handlers run in the reverse order of their registration: registered after
        // curl_global_init (and the TLS library's own handler it registers), this one stops
        // the thread and cleans libcurl up while the TLS library still stands, and the
        // thread's TLS state is freed when the thread ends.
        std::atexit(&StopWorker);

        gCurl = curl;
        _multi.store(multi, std::memory_order_release);
        Serve(multi);
        // Nothing wakes the thread any more: the owner stops it only after the last Submit.
        _multi.store(nullptr, std::memory_order_relaxed);
        curl->multi_cleanup(multi);
        curl->global_cleanup();
    }

    // False when the process stops while the load is still held.
    bool WaitUntilReleased() {
        std::unique_lock lock(_mutex);
        _released.wait(lock, [&] { return !_held || _stopping; });
        return !_held;
    }

    // The process ends before libcurl was ever needed: the waiting requests end as aborted,
    // and any sent later too.
    void AbortWaiting() {
        std::vector<std::shared_ptr<Transfer>> waiting;
        {
            std::lock_guard lock(_mutex);
            _unavailable = "Request aborted";
            waiting.swap(_pending);
        }
        for (auto& t : waiting) FailUnstarted(*t, "Request aborted");
    }

    // Without libcurl every request, waiting or yet to come, fails at once; the rest of the
    // application goes on offline.
    void GiveUp(const std::string& why) {
        const std::string error = "Network unavailable: " + why;
        std::vector<std::shared_ptr<Transfer>> waiting;
        {
            std::lock_guard lock(_mutex);
            _unavailable = error;
            waiting.swap(_pending);
        }
        Log::Error("network unavailable: " + why);
        for (auto& t : waiting) FailUnstarted(*t, error);
    }

    void Serve(CURLM* multi) {
        std::vector<std::shared_ptr<Transfer>> incoming;
        for (;;) {
            bool stopping;
            {
                std::lock_guard lock(_mutex);
                incoming.swap(_pending);
                stopping = _stopping;
            }
            for (auto& t : incoming) Start(std::move(t));
            incoming.clear();
            if (stopping) break;

            for (size_t i = 0; i < _active.size();) {
                if (_active[i]->abortRequested.load(std::memory_order_relaxed)) {
                    Finish(i, CURLE_ABORTED_BY_CALLBACK);
                } else {
                    ++i;
                }
            }
            int running = 0;
            gCurl->multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = gCurl->multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(_active.begin(), _active.end(),
                                       [&](const auto& t) { return t->easy == msg->easy_handle; });
                if (it != _active.end())
                    Finish(static_cast<size_t>(it - _active.begin()), msg->data.result);
            }
            gCurl->multi_poll(multi, nullptr, 0, kPollTimeoutMs, nullptr);
        }
        // Process exit: whatever still runs ends as aborted.
        while (!_active.empty()) {
            _active.back()->abortRequested.store(true);
            Finish(_active.size() - 1, CURLE_ABORTED_BY_CALLBACK);
        }
    }

    void Start(std::shared_ptr<Transfer> t) {
        if (t->abortRequested.load()) return FailUnstarted(*t, "Request aborted");
        if (std::string problem = CheckAddress(t->url); !problem.empty())
            return FailUnstarted(*t, problem);
        if (!t->filePath.empty()) {
            t->fd = ::open(t->filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (t->fd < 0) {
                return FailUnstarted(
                    *t, "Cannot open file '" + t->filePath + "': " + std::strerror(errno));
            }
        }
        CURL* e = gCurl->easy_init();
        if (!e) {
            CloseFile(*t);
            return FailUnstarted(*t, "Out of memory");
        }
        t->easy = e;
        Transfer* raw = t.get();
        bool ok = true;
        auto set = [&](CURLoption opt, auto value) {
            ok = ok && gCurl->easy_setopt(e, opt, value) == CURLE_OK;
        };
        set(CURLOPT_URL, t->url.c_str());
        set(CURLOPT_PRIVATE, static_cast<void*>(raw));
        set(CURLOPT_ERRORBUFFER, raw->errorBuffer.data());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_TCP_KEEPALIVE, 1L);
        set(CURLOPT_WRITEFUNCTION, &OnWrite);
        set(CURLOPT_WRITEDATA, static_cast<void*>(raw));
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
        set(CURLOPT_XFERINFODATA, static_cast<void*>(raw));
        if (t->fd >= 0) {
            set(CURLOPT_BUFFERSIZE, kFileBufferBytes);
        } else {
            set(CURLOPT_LOW_SPEED_LIMIT, 1L);
            set(CURLOPT_LOW_SPEED_TIME, kMemoryStallSeconds);
        }
        if (t->timeoutMs > 0) set(CURLOPT_TIMEOUT_MS, t->timeoutMs);
        if (t->post) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
            set(CURLOPT_POSTFIELDS, t->postBody.c_str());
        }
        if (!ok || gCurl->multi_add_handle(Multi(), e) != CURLM_OK) {
            gCurl->easy_cleanup(e);
            t->easy = nullptr;
            CloseFile(*t);
            return FailUnstarted(*t, "Cannot start the request");
        }
        _active.push_back(std::move(t));
    }

    static void CloseFile(Transfer& t) {
        if (t.fd < 0) return;
        if (::close(t.fd) != 0 && t.localError.empty()) {
            t.localError =
                std::string("Cannot write file '") + t.filePath + "': " + std::strerror(errno);
        }
        t.fd = -1;
    }

    void Finish(size_t index, CURLcode rc) {
        std::shared_ptr<Transfer> t = std::move(_active[index]);
        _active[index] = std::move(_active.back());
        _active.pop_back();

        CURL* e = static_cast<CURL*>(t->easy);
        gCurl->multi_remove_handle(Multi(), e);
        long code = 0;
        gCurl->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
        t->responseCode = code;
        if (t->contentLength.load(std::memory_order_relaxed) < 0) {
            curl_off_t length = -1;
            gCurl->easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length >= 0) t->contentLength.store(length, std::memory_order_relaxed);
        }
        CloseFile(*t);

        if (t->abortRequested.load()) {
            t->networkError = true;
            t->error = "Request aborted";
        } else if (!t->localError.empty()) {
            t->networkError = true;
            t->error = t->localError;
        } else if (rc != CURLE_OK) {
            t->networkError = true;
            t->error =
                t->errorBuffer[0] ? std::string(t->errorBuffer.data()) : gCurl->easy_strerror(rc);
        } else if (code >= 400) {
            t->error = "HTTP error " + std::to_string(code);
        }
        gCurl->easy_cleanup(e);
        t->easy = nullptr;
        Publish(*t);
    }

    CURLM* Multi() const { return _multi.load(std::memory_order_relaxed); }

    std::mutex _mutex;
    std::vector<std::shared_ptr<Transfer>> _pending;  // guarded by _mutex
    bool _stopping = false;                           // guarded by _mutex
    bool _held = false;                               // guarded by _mutex
    std::condition_variable _released;                // _held cleared or _stopping set
    std::string _unavailable;  // guarded by _mutex; set once when libcurl cannot be used
    // Published by the worker once libcurl is set up; null before that and when it failed.
    std::atomic<CURLM*> _multi{nullptr};
    std::vector<std::shared_ptr<Transfer>> _active;  // worker thread only
    std::thread _thread;  // last: it starts running once everything above is made
};

// The worker lives from the first request until the process exits. After that, new requests
// fail at once instead of touching a destroyed worker.
std::mutex gLock;
Worker* gWorker = nullptr;  // owned; guarded by gLock
bool gGone = false;         // guarded by gLock
bool gHeld = false;         // guarded by gLock; handed to a worker made while held

void StopWorker() {
    std::unique_ptr<Worker> stopping;
    {
        std::lock_guard lock(gLock);
        stopping.reset(gWorker);
        gWorker = nullptr;
        gGone = true;
    }
    stopping.reset();  // joins the thread outside the lock
}

// Stops the worker at static destruction when the network thread registered no exit handler
// of its own (libcurl could not be set up).
struct StopAtExit {
    ~StopAtExit() { StopWorker(); }
};

Worker* AcquireLocked() {
    if (gGone) return nullptr;
    if (!gWorker) {
        static StopAtExit stopAtExit;
        gWorker = new Worker(gHeld);
    }
    return gWorker;
}

}  // namespace

int NetWorker::InFlight() {
    return gInFlight.load(std::memory_order_acquire);
}

void NetWorker::Submit(std::shared_ptr<Transfer> transfer) {
    gInFlight.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard lock(gLock);
    if (Worker* w = AcquireLocked()) {
        w->Submit(std::move(transfer));
    } else {
        FailUnstarted(*transfer, "Request aborted");
    }
}

void NetWorker::Stop() {
    StopWorker();
}

void NetWorker::HoldStart(bool held) {
    std::lock_guard lock(gLock);
    gHeld = held;
    if (gWorker) gWorker->Hold(held);
}

void NetWorker::Wake() {
    std::lock_guard lock(gLock);
    if (gWorker) gWorker->Wake();
}

}  // namespace engine::net
