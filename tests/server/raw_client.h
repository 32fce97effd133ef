#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace servertest {

// A plain TCP connection to the server, for clients that misbehave on purpose: partial heads,
// dripped bytes, endless bodies. Every wait is bounded.
class RawClient {
  public:
    // Connects from localAddress (any 127.x.y.z: all of 127/8 is loopback) to 127.0.0.1:port.
    RawClient(int port, const std::string& localAddress = "127.0.0.1");
    ~RawClient();
    RawClient(RawClient&& other) noexcept;
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return _fd >= 0; }
    // False when the server has closed or reset the connection.
    bool Send(std::string_view bytes);
    // True when an answer byte (or the end of the connection) is waiting.
    bool Readable(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Everything until the server closes the connection, or until limit passes.
    std::string ReadUntilClosed(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // One whole answer (head plus Content-Length bytes, or the head alone for an answer to
    // HEAD), or what came before limit.
    std::string ReadAnswer(std::chrono::milliseconds limit = std::chrono::seconds(20),
                           bool headOnly = false);
    void Close();

  private:
    int _fd = -1;
    std::string _buffered;
};

// The status code of an answer's first line, or 0.
int StatusOf(const std::string& answer);

}  // namespace servertest
