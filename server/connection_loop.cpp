/*
 * Serves HTTP over epoll: loop threads own the sockets, and a pool of workers runs the handler. A
 * loop accepts a connection, feeds its bytes to a RequestReader and queues a Job once a request is
 * complete; a worker answers it and hands the Answer back to the owning loop, which is woken
 * through an eventfd and writes it out. While the loops run, a Connection is touched only by its
 * own loop's thread and needs no lock; the address counts, the job queue and the answer queues are
 * shared and have mutexes. Run joins the loops first, then the workers, and closes the connections
 * last.
 */
#include "server/connection_loop.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/listen_socket.h"
#include "server/request_reader.h"
#include "server/response_head.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// These two ids share the epoll data field with the connection ids, so nextId has to start above
// them.
constexpr std::uint64_t kListenId = 0;
constexpr std::uint64_t kWakeId = 1;
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::uint64_t kWriteBudget = 1024 * 1024;  // per connection and wake, for fairness
// Also the longest epoll_wait, so time limits are checked and a stop is noticed even when no
// socket is active.
constexpr auto kSweepEvery = std::chrono::milliseconds(100);
// After an answer that ends the connection, what the client still sends is read and dropped
// for a moment, so closing does not reset the connection before the answer arrives.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kMaxLingerBytes = 1024 * 1024;

// A kept-alive connection goes round from Head to Writing and back to Head. Body is entered when
// the head is done, Working while a worker has the request, and Lingering only after an answer
// that ends the connection. A refusal jumps from Head or Body straight to Writing.
enum class Phase { Head, Body, Working, Writing, Lingering };

struct Connection {
    explicit Connection(const ConnectionLimits& limits) : reader(limits) {}

    std::uint64_t id = 0;
    int fd = -1;
    std::string address;
    Phase phase = Phase::Head;
    bool closed = false;
    std::uint32_t events = 0;
    // What it limits depends on the phase: the arrival of a head or body, the idle wait, progress
    // in writing, or the linger time. Sweep ignores it while Working.
    Clock::time_point deadline;

    RequestReader reader;
    bool started = false;  // a byte of the current request has arrived
    HttpRequest request;   // the one being answered

    std::string out;
    // Bytes of out already sent. The file slice starts only when this reaches the size of out.
    std::size_t outSent = 0;
    std::shared_ptr<const OpenFile> file;
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLeft = 0;
    int status = 0;
    std::uint64_t bodyBytes = 0;
    bool closeAfter = false;
    std::size_t lingered = 0;
};

// The request travels back with the response because the loop still needs its method, its
// keepAlive flag and its headers, and the logger gets it too.
struct Answer {
    std::uint64_t id;
    HttpRequest request;
    HttpResponse response;
};

}  // namespace

struct ConnectionLoop::Impl {
    struct EventLoop;
    // Each loop numbers its own connections, so an id means something only together with its
    // owner.
    struct Job {
        EventLoop* owner;
        std::uint64_t id;
        HttpRequest request;
    };

    ConnectionLimits limits;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopRequested{false};
    Handler handler;
    Logger logger;

    // Connections by client address, over all event loops.
    std::mutex addressMutex;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::size_t openConnections = 0;

    std::mutex jobMutex;
    std::condition_variable jobReady;
    std::deque<Job> jobs;
    bool workersStop = false;
    std::vector<std::thread> workers;

    std::vector<std::unique_ptr<EventLoop>> loops;

    ~Impl();

    // Counts a new connection in when its address and the server have room for it.
    bool Admit(const std::string& address) {
        // Checking and counting happen under one lock, so two loops accepting at once cannot both
        // take the last place. Each success must be matched by exactly one Release.
        std::lock_guard lock(addressMutex);
        if (openConnections >= limits.maxConnections) return false;
        std::size_t& held = perAddress[address];
        if (held >= limits.maxConnectionsPerAddress) return false;
        ++held;
        ++openConnections;
        return true;
    }

    void Release(const std::string& address) {
        std::lock_guard lock(addressMutex);
        auto count = perAddress.find(address);
        // An address with no connection left is removed, or the map would keep an entry for every
        // address that ever connected.
        if (count != perAddress.end() && --count->second == 0) perAddress.erase(count);
        --openConnections;
    }

    void Submit(EventLoop* owner, std::uint64_t id, HttpRequest request) {
        {
            std::lock_guard lock(jobMutex);
            jobs.push_back({owner, id, std::move(request)});
        }
        jobReady.notify_one();
    }

    void WorkerLoop();

    void StartWorkers() {
        unsigned count = limits.workers;
        // One core gives 2 workers, 6 cores give 6 and 32 give 8. An unknown core count is
        // reported as 0 and gives 2.
        if (count == 0) count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { WorkerLoop(); });
    }

    // A worker finishes the request it is in before it can be joined. Jobs still in the queue are
    // left unanswered.
    void StopWorkers() {
        {
            std::lock_guard lock(jobMutex);
            workersStop = true;
        }
        jobReady.notify_all();
        for (std::thread& worker : workers) worker.join();
        workers.clear();
    }

    void WakeAll();
    bool Run();
};

// One epoll set with the connections it accepted; all of them share the listening socket.
struct ConnectionLoop::Impl::EventLoop {
    Impl& shared;
    const ConnectionLimits& limits;
    int epollFd = -1;
    int wakeFd = -1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
    // Connections closed during the current round. They stay in the map until ForgetClosed, so
    // references held further up the call stack remain valid.
    std::vector<std::uint64_t> closedIds;
    // Ids are not reused, unlike descriptors, which the kernel may hand out again at once. A late
    // answer for a closed connection therefore cannot reach a newer one.
    std::uint64_t nextId = 2;
    bool listenPaused = false;
    // Read once per round after epoll_wait, so the deadlines set in one round share the same base.
    Clock::time_point now = Clock::now();
    std::time_t dateSecond = -1;
    std::string dateText;

    std::mutex answerMutex;
    std::deque<Answer> answers;

    explicit EventLoop(Impl& impl) : shared(impl), limits(impl.limits) {}
    ~EventLoop() {
        if (epollFd >= 0) ::close(epollFd);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    // Adds 1 to the eventfd counter, which makes epoll_wait return. Several wakes before the next
    // read merge into one, and that is enough since TakeAnswers empties the whole queue.
    void Wake() {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wakeFd, &one, sizeof one);
    }

    // Called on worker threads. The answer is queued before the wake, so the loop finds it when it
    // looks.
    void Deliver(Answer answer) {
        {
            std::lock_guard lock(answerMutex);
            answers.push_back(std::move(answer));
        }
        Wake();
    }

    // --- connection bookkeeping ---

    void SetEvents(Connection& conn, std::uint32_t events) {
        // Skipping an unchanged mask saves a system call, for instance on each further round of a
        // long file that is already waiting for EPOLLOUT.
        if (conn.closed || conn.events == events) return;
        epoll_event event{};
        event.events = events;
        event.data.u64 = conn.id;
        epoll_ctl(epollFd, EPOLL_CTL_MOD, conn.fd, &event);
        conn.events = events;
    }

    // Can be called twice without harm: the flag keeps the descriptor from being closed again and
    // the address from being released twice. The Connection object itself lives on until
    // ForgetClosed.
    void Close(Connection& conn) {
        if (conn.closed) return;
        conn.closed = true;
        ::close(conn.fd);  // also leaves the epoll set
        shared.Release(conn.address);
        closedIds.push_back(conn.id);
    }

    void ForgetClosed() {
        for (std::uint64_t id : closedIds) connections.erase(id);
        closedIds.clear();
    }

    // The text is formatted again only when the second changes. Each loop has its own copy, so no
    // lock is needed.
    const std::string& DateHeader() {
        std::time_t second = std::time(nullptr);
        if (second != dateSecond) {
            std::tm utc{};
            gmtime_r(&second, &utc);
            char text[64];
            std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
            dateText = text;
            dateSecond = second;
        }
        return dateText;
    }

    // --- accepting ---

    void AcceptAll() {
        // The bound keeps a rush of new clients from starving the open connections. Since the
        // listener is level-triggered, what is left over is reported again.
        for (int i = 0; i < 256; ++i) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            int fd = accept4(shared.listenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: let the sweep take the listener up again.
                    epoll_ctl(epollFd, EPOLL_CTL_DEL, shared.listenFd, nullptr);
                    listenPaused = true;
                    return;
                }
                // Other errors, such as a client that gave up before it was accepted, concern that
                // one connection only, so the next is tried.
                continue;
            }
            std::string address = AddressText(peer);
            if (!shared.Admit(address)) {
                static constexpr std::string_view kBusy =
                    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; "
                    "charset=utf-8\r\nContent-Length: 21\r\nConnection: close\r\n\r\n"
                    "too many connections\n";
                // Sent once without waiting, and the result is ignored: a client that is turned
                // away must not hold up the loop.
                [[maybe_unused]] ssize_t sent =
                    ::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::shutdown(fd, SHUT_WR);
                ::close(fd);
                continue;
            }
            int on = 1;
            // Without this, the last small packet of an answer could wait for the client to
            // acknowledge earlier ones.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            auto conn = std::make_unique<Connection>(limits);
            conn->id = nextId++;
            conn->fd = fd;
            conn->address = std::move(address);
            // A new connection gets the request time limit, not the idle one, for sending its
            // first byte.
            conn->deadline = now + limits.requestTimeout;
            epoll_event event{};
            event.events = EPOLLIN | EPOLLRDHUP;
            event.data.u64 = conn->id;
            if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
                // The connection is not in the map yet, so Close cannot undo the count from Admit;
                // it has to be done here.
                shared.Release(conn->address);
                ::close(fd);
                continue;
            }
            conn->events = event.events;
            connections.emplace(conn->id, std::move(conn));
        }
    }

    // --- reading ---

    void OnReadable(Connection& conn) {
        // One read per event, so a client that sends quickly cannot keep the loop to itself.
        // Anything beyond 16 KiB is reported again in the next round.
        char buffer[kReadChunk];
        ssize_t got = ::recv(conn.fd, buffer, sizeof buffer, 0);
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Close(conn);
            return;
        }
        // The client has shut its sending side. Any half-read request can no longer be completed,
        // and a lingering connection has nothing more to wait for.
        if (got == 0) {
            Close(conn);
            return;
        }
        // These bytes only count towards the cap and are not parsed, as the connection has had its
        // last answer.
        if (conn.phase == Phase::Lingering) {
            conn.lingered += static_cast<std::size_t>(got);
            if (conn.lingered > kMaxLingerBytes) Close(conn);
            return;
        }
        if (!conn.started) {
            // The time limit counts from the first byte of a request on a kept-alive connection.
            conn.started = true;
            conn.deadline = now + limits.requestTimeout;
        }
        conn.reader.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
        Advance(conn);
    }

    // Drives the reader as far as the bytes at hand allow. It stops after one complete request, so
    // a connection has at most one request with the workers and answers keep the order of the
    // requests.
    void Advance(Connection& conn) {
        while (true) {
            switch (conn.reader.Advance()) {
                case RequestReader::Step::NeedMore:
                    return;
                case RequestReader::Step::HeadDone:
                    conn.phase = Phase::Body;
                    // The body gets a fresh time limit. With the default 10 seconds, a request may
                    // take up to 10 for its head and 10 more for its body.
                    conn.deadline = now + limits.requestTimeout;
                    if (conn.reader.WantsContinue()) {
                        static constexpr std::string_view kContinue =
                            "HTTP/1.1 100 Continue\r\n\r\n";
                        [[maybe_unused]] ssize_t sent =
                            ::send(conn.fd, kContinue.data(), kContinue.size(),
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
                    }
                    continue;  // some of the body may be here already
                case RequestReader::Step::Complete:
                    Dispatch(conn);
                    return;
                case RequestReader::Step::Refused:
                    // The request is taken over even though it was refused, because StartAnswer
                    // and the logger read it from the connection.
                    conn.request = std::move(conn.reader.request());
                    Refuse(conn, conn.reader.refusal());
                    return;
            }
        }
    }

    // Gives the request to the workers and stops reading. What the client sends meanwhile waits in
    // the socket buffer, which also slows down a client that sends too far ahead. As EPOLLRDHUP is
    // off, a client that has only shut its sending side still gets its answer.
    void Dispatch(Connection& conn) {
        conn.phase = Phase::Working;
        SetEvents(conn, 0);  // errors and hang-ups still arrive
        HttpRequest& request = conn.reader.request();
        // The address must be filled in before the request is moved into the queue.
        request.remoteAddress = conn.address;
        shared.Submit(this, conn.id, std::move(request));
        conn.reader.Next();
    }

    // Answers on the loop thread without a worker. Because close is set, Finish goes on to
    // Lingering and not back to Advance, so the calls between them cannot nest without end.
    void Refuse(Connection& conn, int status) {
        HttpResponse response;
        response.Text(status, RefusalText(status));
        response.close = true;
        conn.request.remoteAddress = conn.address;
        StartAnswer(conn, std::move(response));
    }

    void TakeAnswers() {
        std::uint64_t count = 0;
        // The counter is cleared before the queue is taken. The other way round, an answer queued
        // in between would lose its wake and sit there until another one came.
        [[maybe_unused]] ssize_t got = ::read(wakeFd, &count, sizeof count);
        std::deque<Answer> ready;
        {
            std::lock_guard lock(answerMutex);
            // Swapping keeps the lock short: workers can deliver again while this batch is being
            // written.
            ready.swap(answers);
        }
        for (Answer& answer : ready) {
            auto found = connections.find(answer.id);
            // The client may have gone while the worker was busy; its answer is then dropped and
            // not logged.
            if (found == connections.end() || found->second->closed) continue;
            Connection& conn = *found->second;
            conn.request = std::move(answer.request);
            StartAnswer(conn, std::move(answer.response));
        }
    }

    // --- writing ---

    void StartAnswer(Connection& conn, HttpResponse response) {
        // Turns a response into the bytes of out plus an optional file slice, then tries to send
        // at once. HEAD and bodiless statuses send the head alone. Once a stop is requested,
        // answers also close their connection.
        const bool head = conn.request.method == "HEAD";
        const bool close = response.close || !conn.request.keepAlive || shared.stopRequested;
        const bool noBody = response.status == 304 || response.status < 200;
        std::string& out = conn.out;
        conn.outSent = 0;
        // HTTP/1.0 clients that asked to keep the connection are told so by name.
        const bool sayKeepAlive = !close && conn.request.Header("connection") != nullptr;
        // The head is formatted while the response is still whole, before its file is moved into
        // the connection.
        FormatResponseHead(response, noBody, close, sayKeepAlive, DateHeader(), out);
        conn.status = response.status;
        // This is the count for the logger, so a HEAD answer reports 0 whatever the length of the
        // body it describes.
        conn.bodyBytes = head || noBody ? 0 : response.BodyLength();
        conn.file.reset();
        conn.fileLeft = 0;
        if (!head && !noBody) {
            if (response.file) {
                conn.file = std::move(response.file);
                conn.fileOffset = response.fileOffset;
                conn.fileLeft = response.fileLength;
            } else {
                out += response.body;
            }
        }
        conn.closeAfter = close;
        conn.phase = Phase::Writing;
        conn.deadline = now + limits.writeTimeout;
        // EPOLLOUT is asked for only when a send would block. Small answers usually fit the socket
        // buffer and need no extra round.
        SetEvents(conn, 0);
        Write(conn);
    }

    // Sends what the socket takes and returns; an EPOLLOUT event calls it again, and outSent,
    // fileOffset and fileLeft tell it where to go on. Each bit of progress renews the deadline, so
    // a slow client is kept as long as it keeps taking bytes.
    void Write(Connection& conn) {
        std::uint64_t budget = kWriteBudget;
        while (conn.outSent < conn.out.size()) {
            // MSG_MORE tells the kernel that file data follows, so the end of the head can share a
            // packet with the first file bytes.
            int flags = MSG_NOSIGNAL | (conn.fileLeft > 0 ? MSG_MORE : 0);
            ssize_t sent = ::send(conn.fd, conn.out.data() + conn.outSent,
                                  conn.out.size() - conn.outSent, flags);
            if (sent < 0) {
                // An interrupted call is treated like a full socket: if there is still room,
                // EPOLLOUT arrives straight away.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    SetEvents(conn, EPOLLOUT);
                } else {
                    Close(conn);
                }
                return;
            }
            conn.outSent += static_cast<std::size_t>(sent);
            conn.deadline = now + limits.writeTimeout;
        }
        // A file of 2.5 MiB takes at least three calls, sending 1, 1 and 0.5 MiB, and other
        // connections get their turn in between. Text in out is not charged to the budget.
        while (conn.fileLeft > 0 && budget > 0) {
            // With an explicit offset, sendfile leaves the file's own position alone, so several
            // connections can send from the same open file.
            off_t offset = static_cast<off_t>(conn.fileOffset);
            std::size_t wanted = static_cast<std::size_t>(std::min(conn.fileLeft, budget));
            ssize_t sent = ::sendfile(conn.fd, conn.file->fd(), &offset, wanted);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    SetEvents(conn, EPOLLOUT);
                } else {
                    Close(conn);
                }
                return;
            }
            if (sent == 0) {
                // The file shrank while being sent: end the connection rather than pad it.
                Close(conn);
                return;
            }
            conn.fileOffset += static_cast<std::uint64_t>(sent);
            conn.fileLeft -= static_cast<std::uint64_t>(sent);
            budget -= std::min(budget, static_cast<std::uint64_t>(sent));
            conn.deadline = now + limits.writeTimeout;
        }
        if (conn.fileLeft > 0) {
            SetEvents(conn, EPOLLOUT);  // level-triggered: comes back at once if still writable
            return;
        }
        Finish(conn);
    }

    // Reached only when the kernel has taken the whole answer, so the logger does not see answers
    // that were cut off.
    void Finish(Connection& conn) {
        if (shared.logger) shared.logger(conn.request, conn.status, conn.bodyBytes);
        conn.out.clear();
        // Gives the memory back, as a kept-alive connection may sit idle with nothing to send.
        conn.out.shrink_to_fit();
        conn.file.reset();
        if (conn.closeAfter) {
            ::shutdown(conn.fd, SHUT_WR);
            // The sending side is shut, so the client sees the end of the answer, while the socket
            // stays open to drain its input.
            conn.phase = Phase::Lingering;
            conn.reader.DropInput();
            conn.deadline = now + kLingerTime;
            SetEvents(conn, EPOLLIN | EPOLLRDHUP);
            return;
        }
        conn.phase = Phase::Head;
        conn.request = HttpRequest{};
        conn.reader.Next();
        // Bytes of a next request may have been read along with the last one. They bring no new
        // socket event, so that request has to be started from here, with the request limit in
        // place of the idle one.
        conn.started = conn.reader.HasInput();
        conn.deadline = now + (conn.started ? limits.requestTimeout : limits.idleTimeout);
        SetEvents(conn, EPOLLIN | EPOLLRDHUP);
        if (conn.started) Advance(conn);  // a pipelined request
    }

    // --- time limits ---

    void Sweep() {
        // Runs about every 100 ms and ends connections past their deadline. Working is exempt: the
        // loop sets no limit on how long a handler takes.
        std::vector<std::uint64_t> expired;
        for (const auto& [id, conn] : connections) {
            if (!conn->closed && conn->phase != Phase::Working && now >= conn->deadline) {
                expired.push_back(id);
            }
        }
        for (std::uint64_t id : expired) {
            Connection& conn = *connections.at(id);
            if (conn.closed) continue;
            // No request has been started, so there is nothing to answer with 408 and the
            // connection is just closed. Stalled writes and finished lingering end the same way.
            bool waitingForNothing = conn.phase == Phase::Head && !conn.started;
            if ((conn.phase == Phase::Head && !waitingForNothing) || conn.phase == Phase::Body) {
                conn.request = std::move(conn.reader.request());
                Refuse(conn, 408);
            } else {
                Close(conn);
            }
        }
        // AcceptAll took the listener out when descriptors ran out; left in, it would wake the
        // loop over and over. By now some may be free. If adding fails, the next sweep tries
        // again.
        if (listenPaused) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = kListenId;
            event.events = EPOLLIN | EPOLLEXCLUSIVE;
            if (epoll_ctl(epollFd, EPOLL_CTL_ADD, shared.listenFd, &event) == 0) {
                listenPaused = false;
            }
        }
    }

    // One batch can hold events for a connection that an earlier event in it has closed, so both a
    // missing and a closed entry are ignored.
    void OnEvent(std::uint64_t id, std::uint32_t events) {
        auto found = connections.find(id);
        if (found == connections.end() || found->second->closed) return;
        Connection& conn = *found->second;
        if (events & EPOLLERR) {
            Close(conn);
            return;
        }
        // The same event means different things by phase. While reading, a hang-up still goes
        // through recv, which picks up remaining data or reports the end; while writing, it means
        // nobody is left to read the answer.
        switch (conn.phase) {
            case Phase::Head:
            case Phase::Body:
            case Phase::Lingering:
                if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP)) OnReadable(conn);
                return;
            case Phase::Writing:
                if (events & EPOLLHUP) {
                    Close(conn);
                } else if (events & EPOLLOUT) {
                    Write(conn);
                }
                return;
            case Phase::Working:
                if (events & EPOLLHUP) Close(conn);  // its answer is dropped when it comes
                return;
        }
    }

    // On failure, descriptors already opened are left to the destructor.
    bool Open() {
        epollFd = epoll_create1(EPOLL_CLOEXEC);
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epollFd < 0 || wakeFd < 0) return false;
        // Each loop waits on the listening socket; the kernel wakes one of them per arrival.
        epoll_event listenEvent{};
        listenEvent.events = EPOLLIN | EPOLLEXCLUSIVE;
        listenEvent.data.u64 = kListenId;
        epoll_event wakeEvent{};
        wakeEvent.events = EPOLLIN;
        wakeEvent.data.u64 = kWakeId;
        return epoll_ctl(epollFd, EPOLL_CTL_ADD, shared.listenFd, &listenEvent) == 0 &&
               epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &wakeEvent) == 0;
    }

    // One round waits, handles the batch, sweeps if due and then frees closed connections. Returns
    // false only when epoll_wait fails for a reason other than a signal.
    bool Loop() {
        // A peer that has gone makes sendfile raise SIGPIPE in this thread; EPIPE is enough.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        bool healthy = true;
        Clock::time_point nextSweep = Clock::now() + kSweepEvery;
        std::vector<epoll_event> events(256);
        while (!shared.stopRequested) {
            int count = epoll_wait(epollFd, events.data(), static_cast<int>(events.size()),
                                   static_cast<int>(kSweepEvery.count()));
            if (count < 0) {
                if (errno == EINTR) continue;
                healthy = false;
                break;
            }
            now = Clock::now();
            for (int i = 0; i < count; ++i) {
                std::uint64_t id = events[i].data.u64;
                if (id == kListenId) {
                    AcceptAll();
                } else if (id == kWakeId) {
                    TakeAnswers();
                } else {
                    OnEvent(id, events[i].events);
                }
            }
            if (now >= nextSweep) {
                Sweep();
                nextSweep = now + kSweepEvery;
            }
            // Must come last in the round, when no reference to a Connection is in use any more.
            ForgetClosed();
        }
        return healthy;
    }

    // Close only marks the entries, so the map can be walked here; they are erased afterwards.
    // Called from Run once the loop and worker threads have been joined.
    void CloseAll() {
        for (auto& [id, conn] : connections) Close(*conn);
        ForgetClosed();
    }
};

// The loops close their epoll sets before the listening socket they watch goes away.
ConnectionLoop::Impl::~Impl() {
    loops.clear();
    if (listenFd >= 0) ::close(listenFd);
}

void ConnectionLoop::Impl::WorkerLoop() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(jobMutex);
            jobReady.wait(lock, [this] { return workersStop || !jobs.empty(); });
            // Checked before the queue, so a stop takes effect even when jobs are waiting.
            if (workersStop) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        HttpResponse response;
        try {
            handler(job.request, response);
        } catch (...) {
            // The handler may have filled in part of the response before it threw, so it starts
            // afresh. An exception leaving the thread would end the whole process.
            response = HttpResponse{};
            response.Text(500, "internal error");
        }
        job.owner->Deliver({job.id, std::move(job.request), std::move(response)});
    }
}

void ConnectionLoop::Impl::WakeAll() {
    for (auto& loop : loops) loop->Wake();
}

bool ConnectionLoop::Impl::Run() {
    // Runs the first loop on the calling thread and the others on threads of their own, so a
    // single loop needs no extra thread.
    StartWorkers();
    std::atomic<bool> healthy{true};
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < loops.size(); ++i) {
        others.emplace_back([this, &healthy, i] {
            if (!loops[i]->Loop()) healthy = false;
        });
    }
    if (!loops[0]->Loop()) healthy = false;
    // One loop that failed ends them all.
    stopRequested = true;
    WakeAll();
    for (std::thread& other : others) other.join();
    // The workers stop before any loop is destroyed, because a running job still holds a pointer
    // to its loop and delivers to it.
    StopWorkers();
    for (auto& loop : loops) loop->CloseAll();
    return healthy;
}

ConnectionLoop::ConnectionLoop(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

ConnectionLoop::~ConnectionLoop() = default;

std::unique_ptr<ConnectionLoop> ConnectionLoop::Listen(const std::string& address, int port,
                                                       const ConnectionLimits& limits,
                                                       std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Set before the loops are built, as each loop and its connections read the limits from this
    // one copy.
    impl->limits = limits;
    impl->limits.maxConnections = ConnectionsTheSystemAllows(limits.maxConnections);
    impl->listenFd = OpenListeningSocket(address, port, impl->port, error);
    if (impl->listenFd < 0) return nullptr;
    unsigned loopCount = limits.loops;
    // Two cores give 1 loop, 12 give 3 and 64 give 4.
    if (loopCount == 0) loopCount = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
    for (unsigned i = 0; i < loopCount; ++i) {
        // Loops keep a reference to the Impl. It lives on the heap, so its address stays the same
        // when the pointer to it is moved.
        impl->loops.push_back(std::make_unique<Impl::EventLoop>(*impl));
        if (!impl->loops.back()->Open()) {
            error = std::string("cannot start the connection loop: ") + std::strerror(errno);
            return nullptr;
        }
    }
    return std::unique_ptr<ConnectionLoop>(new ConnectionLoop(std::move(impl)));
}

int ConnectionLoop::port() const {
    return _impl->port;
}

bool ConnectionLoop::Run(Handler handler, Logger logger) {
    _impl->handler = std::move(handler);
    _impl->logger = std::move(logger);
    // A Stop that came before Run is kept in the flag, so no thread is started.
    if (_impl->stopRequested) return true;
    return _impl->Run();
}

void ConnectionLoop::Stop() {
    // The flag is set before the wake, so a woken loop sees it when it tests its condition.
    _impl->stopRequested = true;
    _impl->WakeAll();
}

}  // namespace server
