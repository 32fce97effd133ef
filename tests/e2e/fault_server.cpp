/*
 * Answers HTTP requests from a folder of files and spoils chosen answers on request. A test queues
 * answers per path; each connection runs through Handle, which reads the head, takes the next
 * queued answer for the path and then sends an error, a cut body, a held body or the whole file.
 * Queue, Take, Hold and Release meet in fields guarded by one mutex, and one condition variable
 * carries both "an answer is held" and "let it go".
 */
#include "e2e/fault_server.h"

#include <chrono>
#include <sstream>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/test_servers.h"

namespace e2e {
namespace {

// The value of key in a query "a=1&b=2"; empty when missing.
std::string QueryValue(const std::string& query, const std::string& key) {
    std::istringstream in(query);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        // Comparing with the '=' included keeps a longer name from matching: for key "region",
        // "region=jp" gives "jp" but "regions=jp" is passed over. The first match wins, and
        // nothing is percent-decoded.
        if (pair.compare(0, key.size() + 1, key + "=") == 0) return pair.substr(key.size() + 1);
    }
    return "";
}

// The code becomes part of a file name, so only 1 to 16 lowercase letters pass; a slash or a dot
// cannot get in.
bool IsPlainCode(const std::string& code) {
    if (code.empty() || code.size() > 16) return false;
    for (char c : code) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

// A relative path below the content folder, or empty when the target leaves it.
std::string ContentPath(const std::string& path) {
    if (path.size() < 2 || path[0] != '/') return "";
    const std::string rel = path.substr(1);
    std::istringstream in(rel);
    std::string part;
    while (std::getline(in, part, '/')) {
        // An empty part also refuses "a//b" and a second leading slash, which would otherwise
        // leave rel starting with '/'.
        if (part.empty() || part[0] == '.') return "";  // "..", hidden names
    }
    return rel;
}

void SendError(sctest::RawConnection& c, int status) {
    const std::string body = "error " + std::to_string(status) + "\n";
    c.Send(sctest::ResponseHead(
               status, {"Content-Type: text/plain",
                        "Content-Length: " + std::to_string(body.size()), "Connection: close"}) +
           body);
}

}  // namespace

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::StallHalfway:
            return "stall half-way";
        case Fault::ResetHalfway:
            return "reset half-way";
        case Fault::NotFound:
            return "404";
        case Fault::ServerError:
            return "500";
        case Fault::ShortBody:
            return "short body";
        case Fault::Silent:
            return "silent";
        case Fault::NoAnswer:
            return "no answer";
    }
    // Reached only by a value outside the enum; with no default case above, compilers can warn
    // when a new fault lacks a name.
    return "?";
}

FaultServer::FaultServer(std::string contentDir) : _contentDir(std::move(contentDir)) {
    _server = std::make_unique<sctest::RawServer>([this](sctest::RawConnection& c) { Handle(c); });
}

// The flag must be set before the server goes: its threads are joined there, and one still waiting
// in Hold would never finish.
FaultServer::~FaultServer() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _server.reset();
}

void FaultServer::Queue(const std::string& path, Answer answer) {
    std::lock_guard lock(_mutex);
    _answers[path].push_back(answer);
}

bool FaultServer::WaitUntilHeld(double maxSeconds) {
    std::unique_lock lock(_mutex);
    // The condition is tested before sleeping, so a hold that began before this call returns true
    // at once.
    return _changed.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                             [this] { return _held; });
}

void FaultServer::Release() {
    {
        std::lock_guard lock(_mutex);
        _held = false;  // at once: a later WaitUntilHeld waits for the next hold
        _released = true;
    }
    _changed.notify_all();
}

int FaultServer::Requests(const std::string& path) const {
    std::lock_guard lock(_mutex);
    auto it = _requests.find(path);
    return it == _requests.end() ? 0 : it->second;
}

int FaultServer::port() const {
    return _server->port();
}

std::string FaultServer::Base() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/";
}

// Counts the request and uses up one queued answer in the same locked step, so parallel requests
// for a path never share one. With none left, the default answer means no fault and no hold.
Answer FaultServer::Take(const std::string& path) {
    std::lock_guard lock(_mutex);
    ++_requests[path];
    auto it = _answers.find(path);
    if (it == _answers.end() || it->second.empty()) return {};
    Answer answer = it->second.front();
    it->second.pop_front();
    return answer;
}

void FaultServer::Hold() {
    std::unique_lock lock(_mutex);
    _held = true;
    // Forgets any earlier Release, so a Release made before the hold begins does not let it
    // through; call WaitUntilHeld first.
    _released = false;
    _changed.notify_all();
    _changed.wait(lock, [this] { return _released || _stopping; });
}

void FaultServer::Handle(sctest::RawConnection& c) {
    const std::string head = c.ReadRequestHead();
    if (head.empty()) return;
    // "GET /path?query HTTP/1.1"
    std::istringstream line(head.substr(0, head.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    const size_t q = target.find('?');
    const std::string path = target.substr(0, q);
    const std::string query = q == std::string::npos ? "" : target.substr(q + 1);
    // Taken before the method is looked at, so a POST also counts and uses up an answer, though
    // only Silent and NoAnswer change its reply.
    const Answer answer = Take(path);

    if (answer.fault == Fault::Silent) {
        c.WaitForPeerClose(120);
        return;
    }
    if (answer.fault == Fault::NoAnswer) return;
    if (method == "POST") {  // a registration report: taken and forgotten
        c.Send(sctest::ResponseHead(200, {"Content-Length: 0", "Connection: close"}));
        return;
    }
    std::string rel;
    if (path == "/api/movie_list") {
        const std::string language = QueryValue(query, "language");
        const std::string region = QueryValue(query, "region");
        if (IsPlainCode(language) && IsPlainCode(region))
            rel = "catalogue/movie_list_" + language + "_" + region + ".json";
    } else {
        rel = ContentPath(path);
    }
    const std::string body = rel.empty() ? "" : ReadFile(_contentDir + "/" + rel);
    // An empty file reads the same as a missing one here, and both get 404 even when ServerError
    // was queued.
    if (rel.empty() || body.empty() || answer.fault == Fault::NotFound) return SendError(c, 404);
    if (answer.fault == Fault::ServerError) return SendError(c, 500);

    if (!c.Send(sctest::ResponseHead(
            200, {"Content-Type: application/octet-stream",
                  "Content-Length: " + std::to_string(body.size()), "Connection: close"})))
        return;
    // Rounds down: a 5-byte body sends 2 bytes, a 1-byte body none, while the head has already
    // announced the full length.
    const size_t half = body.size() / 2;
    switch (answer.fault) {
        case Fault::StallHalfway:
            c.Send(std::string_view(body).substr(0, half));
            c.WaitForPeerClose(120);
            return;
        case Fault::ResetHalfway:
            c.Send(std::string_view(body).substr(0, half));
            c.Reset();
            return;
        case Fault::ShortBody:
            c.Send(std::string_view(body).substr(0, half));
            return;
        default:
            break;
    }
    if (answer.holdAt >= 0) {
        // A position past the end is cut to the body size: holdAt 500 on 200 bytes sends all 200,
        // then holds with the connection open. With 0, only the head goes out before the hold.
        const size_t at = std::min(body.size(), static_cast<size_t>(answer.holdAt));
        if (!c.Send(std::string_view(body).substr(0, at))) return;
        Hold();
        c.Send(std::string_view(body).substr(at));
        return;
    }
    c.Send(body);
}

}  // namespace e2e
