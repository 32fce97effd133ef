/*
 * Runs a mosquitto process on one loopback port and talks to it with a small client. The broker's
 * constructor writes the configuration once, and each Start forks a new process on that same
 * configuration, port and folder. A positive _pid marks a process still to be reaped. The
 * publisher has no thread of its own: it runs the client library's loop until a callback has
 * changed its State or a deadline passes.
 */
#include "support/mosquitto_broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace sctest {
namespace {

using Clock = std::chrono::steady_clock;

// Tells whether something listens on the port by opening a connection and closing it at once.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

}  // namespace

MosquittoBroker::MosquittoBroker(bool tls) {
    // The port is picked once and kept, so address() stays valid across restarts.
    _port = FreeLoopbackPort();
    if (tls) {
        // With -nodes the key is written unencrypted, so the broker can load it without asking for
        // a passphrase.
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
            " -addext subjectAltName=DNS:localhost -keyout " +
            (_dir / "broker.key") + " -out " + certificateFile() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            _error = "openssl could not make a certificate";
            return;
        }
    }
    std::ofstream conf(_dir / "mosquitto.conf");
    // Started as root, mosquitto would switch to its own user, which cannot write the
    // persistence file into this folder; it stays whoever runs the tests.
    if (const passwd* user = getpwuid(geteuid())) conf << "user " << user->pw_name << "\n";
    conf << "listener " << _port << " 127.0.0.1\n"
         << "allow_anonymous true\n"
         << "persistence true\n"
         << "persistence_location " << _dir.path() << "/\n"
         << "log_dest file " << _dir.path() << "/broker.log\n"
         << "log_type all\n";
    if (tls)
        conf << "certfile " << certificateFile() << "\nkeyfile " << (_dir / "broker.key") << "\n";
    // Closing flushes the file, which the broker reads as soon as Start runs it.
    conf.close();
    Start();
}

MosquittoBroker::~MosquittoBroker() {
    Stop();
}

std::string MosquittoBroker::address() const {
    return "mqtt://127.0.0.1:" + std::to_string(_port);
}

std::string MosquittoBroker::Log() const {
    std::ifstream in(_dir / "broker.log");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool MosquittoBroker::Start() {
    if (_pid > 0) return true;
    _error.clear();
    // Both paths are built before the fork, so the child needs no memory allocation before exec;
    // another thread could have held the allocator's lock at the fork.
    const std::string conf = _dir / "mosquitto.conf";
    const std::string out = _dir / "stdout.log";
    pid_t pid = fork();
    if (pid < 0) {
        _error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // Appending keeps the output of earlier runs when the broker is restarted.
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        execlp("mosquitto", "mosquitto", "-c", conf.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec failed. _exit skips the exit handlers and stream buffers copied
        // from the test process, and the parent sees the child end in its wait loop.
        _exit(127);
    }
    // Set before the wait, so that Stop has a process to end when the deadline passes.
    _pid = pid;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (Accepts(_port)) return true;
        int status = 0;
        // Without this check a broker that ended at once would cost the full 10 s. The call reaps
        // it, so _pid is cleared and Stop has nothing to signal.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            _error = "mosquitto exited at start (is it installed? see " + out + ")";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _error = "mosquitto did not accept connections within 10 s";
    Stop();
    return false;
}

void MosquittoBroker::Stop() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    // A broker that does not end on its own in 5 s (or a child that never got to start it) is
    // killed, so a test never waits for it for good.
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Returns 0 only while the broker is still running; its process id or an error ends the loop.
    while (waitpid(_pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _pid = -1;
}

// --- publisher ---

MqttPublisher::MqttPublisher(int port) : _port(port) {
    // The library has to be initialised before any client is made, and once per process is enough
    // for every publisher.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

MqttPublisher::~MqttPublisher() {
    if (_mosq) {
        mosquitto_disconnect(_mosq);
        mosquitto_destroy(_mosq);
    }
}

bool MqttPublisher::Connect() {
    // The old client holds a pointer to the old State, so it is destroyed before the State is
    // replaced.
    if (_mosq) {
        mosquitto_destroy(_mosq);
        _mosq = nullptr;
    }
    _state = std::make_unique<State>();
    State* state = _state.get();
    _mosq = mosquitto_new(nullptr, true, state);
    // Has to be set before connecting; user properties, which carry "from", exist only in MQTT v5.
    mosquitto_int_option(_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(
        _mosq, [](mosquitto*, void* obj, int rc, int, const mosquitto_property*) {
            static_cast<State*>(obj)->connected = rc == 0;
        });
    mosquitto_publish_v5_callback_set(
        _mosq, [](mosquitto*, void* obj, int mid, int, const mosquitto_property*) {
            // For QoS 1 the library calls this when the broker's acknowledgement arrives, not when
            // the message is sent.
            static_cast<State*>(obj)->acked = mid;
        });
    if (mosquitto_connect_bind_v5(_mosq, "127.0.0.1", _port, 10, nullptr, nullptr) != 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The call above only sends the connect request; the broker's answer arrives in the loop.
    // Callbacks run inside mosquitto_loop on this thread, so State needs no lock.
    while (!state->connected && Clock::now() < deadline) {
        if (mosquitto_loop(_mosq, 20, 1) != MOSQ_ERR_SUCCESS) return false;
    }
    return state->connected;
}

// Each attempt has its own 5 s limit for the acknowledgement. If the broker took the first message
// but its acknowledgement was lost, the second attempt delivers it again, so a subscriber can see
// a payload twice.
bool MqttPublisher::Publish(const std::string& topic, const std::string& payload,
                            const std::optional<std::string>& from) {
    // A broker restart drops the connection; the first attempt finds out, the second reconnects.
    return PublishOnce(topic, payload, from) || PublishOnce(topic, payload, from);
}

bool MqttPublisher::PublishOnce(const std::string& topic, const std::string& payload,
                                const std::optional<std::string>& from) {
    if (!_state || !_state->connected) {
        if (!Connect()) return false;
    }
    State* state = _state.get();
    mosquitto_property* props = nullptr;
    if (from)
        mosquitto_property_add_string_pair(&props, MQTT_PROP_USER_PROPERTY, "from", from->c_str());
    int mid = 0;
    const int rc =
        mosquitto_publish_v5(_mosq, &mid, topic.c_str(), static_cast<int>(payload.size()),
                             payload.data(), 1, false, props);
    // The property list stays the caller's, so it is freed whether or not the publish succeeded.
    mosquitto_property_free_all(&props);
    if (rc != MOSQ_ERR_SUCCESS) {
        // Clearing the flag makes the next PublishOnce connect anew.
        state->connected = false;
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // One message is in flight at a time, so comparing with the last acknowledged id is enough. A
    // fresh State holds -1, which matches no message id.
    while (state->acked != mid && Clock::now() < deadline) {
        if (mosquitto_loop(_mosq, 20, 1) != MOSQ_ERR_SUCCESS) {
            state->connected = false;
            return false;
        }
    }
    return state->acked == mid;
}

}  // namespace sctest
