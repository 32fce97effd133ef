#pragma once
// A broker that is only a raw TCP peer on a loopback port: it answers CONNECT with a plain MQTT
// v5 CONNACK, kSubscribe with a kSuback granting QoS 1, PINGREQ with PINGRESP, and after the
// first kSuback of each connection sends whatever the test's script gives for that connection
// (well-formed or not). Connections are served one after the other, as one client makes them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace pushtest {

struct Reply {
    std::string bytes;   // sent after the first kSuback of the connection
    bool close = false;  // then the connection is closed
};

class FakeMqttBroker {
  public:
    // script(n) for the n-th connection, counted from 1.
    using Script = std::function<Reply(int connection)>;

    // dropAtOnce(n): the n-th connection is closed as soon as it is accepted.
    explicit FakeMqttBroker(Script script, std::function<bool(int connection)> dropAtOnce = {});
    ~FakeMqttBroker();
    FakeMqttBroker(const FakeMqttBroker&) = delete;
    FakeMqttBroker& operator=(const FakeMqttBroker&) = delete;

    bool started() const { return _listen >= 0; }
    int port() const { return _port; }
    std::string address() const { return "mqtt://127.0.0.1:" + std::to_string(_port); }
    // Connections accepted so far.
    int connections() const { return _connections; }

    // A QoS 0 PUBLISH without properties.
    static std::string Publish(const std::string& topic, const std::string& payload);
    // bytes from a hexadecimal text ("40 06 76 9f"); blanks are skipped.
    static std::string Hex(const std::string& text);

  private:
    void Serve();
    void Connection(int fd, int number);

    Script _script;
    std::function<bool(int)> _dropAtOnce;
    int _listen = -1;
    int _stop[2] = {-1, -1};
    int _port = 0;
    std::atomic<int> _connections{0};
    std::thread _thread;
};

}  // namespace pushtest
