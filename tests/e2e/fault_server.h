#pragma once
// A content server on loopback that serves a content folder the way the application reads it
// (the catalogue address mapped onto catalogue/movie_list_<language>_<region>.json, every other
// path a file of the folder) and answers chosen requests badly on purpose: a stall or a reset
// half-way through the body, 404, 500, a body shorter than its Content-Length, silence, or no
// reply at all. A request can
// also be held at a byte of its body until the test lets it go, so a test can act (kill the
// client, look at its files) at a known point of a download.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sctest {
class RawServer;
class RawConnection;
}  // namespace sctest

namespace e2e {

enum class Fault {
    None,          // the whole file
    StallHalfway,  // half the body, then nothing more until the client gives up
    ResetHalfway,  // half the body, then a TCP reset
    NotFound,      // 404 with a short error page
    ServerError,   // 500 with a short error page
    ShortBody,     // the full Content-Length announced, half the body sent, then closed
    Silent,        // the request read, then nothing at all until the client gives up
    NoAnswer,      // the request read, then the connection closed without a reply
};

const char* FaultName(Fault fault);

struct Answer {
    Fault fault = Fault::None;
    // Whole answers only: after this many body bytes the answer waits for Release().
    int64_t holdAt = -1;
};

class FaultServer {
  public:
    explicit FaultServer(std::string contentDir);
    ~FaultServer();  // lets every held answer go and joins the connections
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    // The next request for path (as requested, without the query: "/movie/x.mp4") gets the
    // answer; answers queue up per path, and a path with none left is served whole.
    void Queue(const std::string& path, Answer answer);
    // Waits until an answer is held (at most maxSeconds of wall time); true when one is.
    bool WaitUntilHeld(double maxSeconds);
    // Lets the held answer go on.
    void Release();
    // Requests received for path so far.
    int Requests(const std::string& path) const;

    int port() const;
    // "http://127.0.0.1:PORT/", the cms_host of host_settings.json.
    std::string Base() const;

  private:
    void Handle(sctest::RawConnection& c);
    Answer Take(const std::string& path);
    // Blocks the connection's thread while the answer is held.
    void Hold();

    std::string _contentDir;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::map<std::string, std::deque<Answer>> _answers;
    std::map<std::string, int> _requests;
    bool _held = false;
    bool _released = false;
    bool _stopping = false;
    std::unique_ptr<sctest::RawServer> _server;  // last: its threads use the fields above
};

}  // namespace e2e
