#pragma once
// Local HTTP servers for network tests, on 127.0.0.1 with an ephemeral port.
//  - HttpServer: a well-behaved cpp-httplib server; add routes on server() before Start().
//  - RawServer: hands each connection's socket to a handler, which can misbehave on purpose
//    (stall, drip, drop the connection mid-body, lie about Content-Length).
#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sctest {

class HttpServer {
  public:
    HttpServer();
    ~HttpServer();
    httplib::Server& server() { return _server; }
    void Start();
    int port() const { return _port; }
    std::string Url(std::string_view path) const;

  private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

class RawConnection {
  public:
    RawConnection(int fd, const std::atomic<bool>& stopping) : _fd(fd), _stopping(stopping) {}
    // Reads up to the end of the request head; the text read (empty if the peer went away).
    std::string ReadRequestHead();
    // False once the peer has gone.
    bool Send(std::string_view bytes);
    // Waits until the server stops or the peer closes the connection, at most maxSeconds.
    // True when the peer closed it.
    bool WaitForPeerClose(double maxSeconds = 30);
    bool stopping() const { return _stopping.load(); }
    void Sleep(double seconds) const;
    // The close that follows the handler sends a TCP reset instead of an orderly end.
    void Reset();

  private:
    int _fd;
    const std::atomic<bool>& _stopping;
};

class RawServer {
  public:
    using Handler = std::function<void(RawConnection&)>;
    explicit RawServer(Handler handler);
    ~RawServer();  // stops waiting handlers, joins every thread
    int port() const { return _port; }
    std::string Url(std::string_view path) const;
    int connections() const { return _connections.load(); }

  private:
    void AcceptLoop();
    Handler _handler;
    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _connections{0};
    std::thread _acceptThread;
    std::mutex _mutex;
    std::vector<std::thread> _workers;
};

// "HTTP/1.1 200 OK" head with the given extra header lines, ending in the blank line.
std::string ResponseHead(int status, const std::vector<std::string>& headers);
// A port on 127.0.0.1 on which nothing listens.
int UnusedPort();

}  // namespace sctest
