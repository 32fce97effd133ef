#pragma once
// HTTP(S) requests for the application: GET as text or bytes, GET streamed straight into a file,
// form POST. Transfers run on the one network worker thread; the main thread only polls the
// flags and counters below (atomics), so a fast download never stalls a frame.
//
// Every request validates TLS certificates and host names, follows at most 5 redirects between
// http and https addresses, and sends no credentials, cookies or custom headers. Time-outs are
// written down in docs/net.md.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace net {
struct Transfer;
}

class WebRequest {
  public:
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    // Addresses are percent-encoded where they hold characters a URL may not carry as they are
    // (a space, non-ASCII bytes ...); url() gives the encoded address.
    // The body is kept in memory (text(), data()).
    static std::shared_ptr<WebRequest> Get(std::string url);
    // The body is written to path while it arrives (the file is created or truncated when the
    // transfer starts). On failure the file is closed and left for the caller to delete.
    static std::shared_ptr<WebRequest> GetToFile(std::string url, std::string path);
    // application/x-www-form-urlencoded, fields in the given order, names and values URL-encoded.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // An overall limit for the whole request (connection and reply), in seconds; 0 (the
    // default) for none. After it the request ends as a network error. Set it before Send.
    void setTimeout(double seconds);
    // Hands the request to the network worker; a second call does nothing.
    void Send();
    // Ends the request as a network error ("Request aborted") as soon as the worker sees it.
    // Dropping the last reference to a running request aborts it too.
    void Abort();

    bool isDone() const;
    bool IsCompleted() const { return isDone(); }  // lets routines co_await a request

    // The outcome, meaningful once isDone(). A network error covers transport failures, time-outs,
    // aborts, a connection dropped mid-body and local failures (file not writable, reply too big).
    bool isNetworkError() const;
    bool isHttpError() const;  // final status >= 400
    long responseCode() const;
    const std::string& error() const;  // empty on success
    const std::string& text() const;  // in-memory body (for a file request: an error reply's start)
    std::span<const uint8_t> data() const;

    // Safe to poll every frame while the transfer runs.
    int64_t downloadedBytes() const;
    // -1 while unknown or when the reply has no Content-Length.
    int64_t contentLength() const;
    // bytes / Content-Length (0 while the length is unknown); 1 once done without error.
    float downloadProgress() const;

    const std::string& url() const;

    // Requests sent and not yet finished, across the process.
    static int InFlightCount();

    // The network thread loads libcurl when the first request starts. Loading a library holds
    // the process's dynamic loader, which a window's first frame needs too (the GL driver
    // resolves and compiles there), so a front end may hold the load until its first frame is
    // shown: HoldNetworkStart before the first request, ReleaseNetworkStart after the frame.
    // Requests sent meanwhile wait; a process that ends while held never loads libcurl (they
    // end as aborted). Without a hold, libcurl loads at the first request.
    static void HoldNetworkStart();
    static void ReleaseNetworkStart();
    // Stops the network thread for good (requests still running end as aborted, later ones
    // fail at once). A process that ends through its exit handlers calls it first: a thread
    // still setting libcurl up when the exit begins would otherwise outlive the TLS library's
    // own clean-up and leave its per-thread state behind.
    static void StopNetwork();

  private:
    explicit WebRequest(std::shared_ptr<net::Transfer> transfer);
    std::shared_ptr<net::Transfer> _transfer;
    bool _sent = false;
};

}  // namespace engine
