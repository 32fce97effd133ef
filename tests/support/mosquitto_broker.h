#pragma once
// A real Mosquitto broker for tests: `mosquitto -c <conf>` listening on a free loopback port,
// with persistence in its own temporary folder, so a stop and start keeps sessions and queued
// QoS 1 messages. Start returns once the broker accepts connections. Plus a small publisher.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "support/free_port.h"
#include "support/test_support.h"

struct mosquitto;

namespace sctest {

class MosquittoBroker {
  public:
    // Starts at once; started() tells whether it came up. With tls, the listener speaks TLS
    // with a fresh self-signed certificate for "localhost" (made with the openssl command).
    explicit MosquittoBroker(bool tls = false);
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    // Starts on the same port and folder; false (with the reason in error()) if it does not
    // accept connections within 10 s.
    bool Start();
    // SIGTERM, then waits: the broker writes its persistence file on the way out.
    void Stop();
    bool Restart() {
        Stop();
        return Start();
    }

    bool started() const { return _pid > 0; }
    int port() const { return _port; }
    // "mqtt://127.0.0.1:PORT"
    std::string address() const;
    const std::string& error() const { return _error; }
    // The certificate of a TLS broker, to trust as its authority.
    std::string certificateFile() const { return _dir / "broker.crt"; }
    // The broker's own log so far.
    std::string Log() const;

  private:
    TempDir _dir;
    int _port = 0;
    pid_t _pid = -1;
    std::string _error;
};

// Publishes over MQTT v5 and waits for the broker's acknowledgement.
class MqttPublisher {
  public:
    explicit MqttPublisher(int port);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // QoS 1; from, when given, goes as the "from" user property. False when not acknowledged
    // within 5 s.
    bool Publish(const std::string& topic, const std::string& payload,
                 const std::optional<std::string>& from = std::nullopt);

  private:
    struct State {
        bool connected = false;
        int acked = -1;
    };
    bool Connect();
    bool PublishOnce(const std::string& topic, const std::string& payload,
                     const std::optional<std::string>& from);
    ::mosquitto* _mosq = nullptr;
    int _port;
    std::unique_ptr<State> _state;
};

}  // namespace sctest
