#include "fake_mqtt_broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace pushtest {
namespace {

std::string VarInt(size_t value) {
    std::string out;
    do {
        unsigned char byte = value % 128;
        value /= 128;
        if (value > 0) byte |= 0x80;
        out += static_cast<char>(byte);
    } while (value > 0);
    return out;
}

std::string Packet(unsigned char header, const std::string& body) {
    return std::string(1, static_cast<char>(header)) + VarInt(body.size()) + body;
}

bool SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly size bytes, watching the stop pipe; false when the peer or the test is done.
bool ReadExactly(int fd, int stop, std::string& out, size_t size) {
    out.clear();
    while (out.size() < size) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0) continue;
        if (fds[1].revents) return false;
        char buffer[4096];
        const size_t want = std::min(sizeof buffer, size - out.size());
        const ssize_t n = read(fd, buffer, want);
        if (n <= 0) return false;
        out.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

struct Incoming {
    unsigned char header = 0;
    std::string body;
};

std::optional<Incoming> ReadPacket(int fd, int stop) {
    Incoming packet;
    std::string byte;
    if (!ReadExactly(fd, stop, byte, 1)) return std::nullopt;
    packet.header = static_cast<unsigned char>(byte[0]);
    size_t length = 0;
    size_t scale = 1;
    for (int i = 0; i < 4; ++i) {
        if (!ReadExactly(fd, stop, byte, 1)) return std::nullopt;
        const auto value = static_cast<unsigned char>(byte[0]);
        length += (value & 0x7f) * scale;
        scale *= 128;
        if (!(value & 0x80)) break;
    }
    if (!ReadExactly(fd, stop, packet.body, length)) return std::nullopt;
    return packet;
}

size_t ReadVarInt(const std::string& body, size_t& at) {
    size_t value = 0;
    size_t scale = 1;
    while (at < body.size()) {
        const auto byte = static_cast<unsigned char>(body[at++]);
        value += (byte & 0x7f) * scale;
        scale *= 128;
        if (!(byte & 0x80)) break;
    }
    return value;
}

// The number of topic filters of a v5 kSubscribe body.
int CountFilters(const std::string& body) {
    size_t at = 2;  // packet id
    at += ReadVarInt(body, at);
    int count = 0;
    while (at + 2 <= body.size()) {
        const size_t length =
            (static_cast<unsigned char>(body[at]) << 8) | static_cast<unsigned char>(body[at + 1]);
        at += 2 + length + 1;  // the filter and its options byte
        ++count;
    }
    return count;
}

}  // namespace

FakeMqttBroker::FakeMqttBroker(Script script, std::function<bool(int)> dropAtOnce)
    : _script(std::move(script)), _dropAtOnce(std::move(dropAtOnce)) {
    if (pipe(_stop) != 0) return;
    _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(_listen, 4) != 0 ||
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        close(_listen);
        _listen = -1;
        return;
    }
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] { Serve(); });
}

FakeMqttBroker::~FakeMqttBroker() {
    if (_stop[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = write(_stop[1], &byte, 1);
    }
    if (_thread.joinable()) _thread.join();
    if (_listen >= 0) close(_listen);
    for (int fd : _stop)
        if (fd >= 0) close(fd);
}

void FakeMqttBroker::Serve() {
    int number = 0;
    while (true) {
        pollfd fds[2] = {{_listen, POLLIN, 0}, {_stop[0], POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0) continue;
        if (fds[1].revents) return;
        const int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++_connections;
        ++number;
        if (!_dropAtOnce || !_dropAtOnce(number)) Connection(fd, number);
        close(fd);
    }
}

void FakeMqttBroker::Connection(int fd, int number) {
    bool scripted = false;
    while (auto packet = ReadPacket(fd, _stop[0])) {
        const unsigned char type = packet->header >> 4;
        if (type == 1) {  // CONNECT: accepted, no session, no properties
            if (!SendAll(fd, Packet(0x20, std::string("\0\0\0", 3)))) return;
        } else if (type == 8 && packet->body.size() >= 2) {  // kSubscribe
            const std::string granted(static_cast<size_t>(CountFilters(packet->body)), '\1');
            if (!SendAll(fd, Packet(0x90, packet->body.substr(0, 2) + '\0' + granted))) return;
            if (!scripted) {
                scripted = true;
                const Reply reply = _script(number);
                if (!SendAll(fd, reply.bytes) || reply.close) return;
            }
        } else if (type == 10 && packet->body.size() >= 2) {  // kUnsubscribe
            if (!SendAll(fd, Packet(0xb0, packet->body.substr(0, 2) + std::string("\0\0", 2))))
                return;
        } else if (type == 12) {  // PINGREQ
            if (!SendAll(fd, std::string("\xd0\x00", 2))) return;
        } else if (type == 14) {  // DISCONNECT
            return;
        }
    }
}

std::string FakeMqttBroker::Publish(const std::string& topic, const std::string& payload) {
    std::string body;
    body += static_cast<char>(topic.size() >> 8);
    body += static_cast<char>(topic.size() & 0xff);
    body += topic;
    body += '\0';  // no properties
    body += payload;
    return Packet(0x30, body);
}

std::string FakeMqttBroker::Hex(const std::string& text) {
    std::string out;
    std::string digits;
    for (char c : text) {
        if (c == ' ') continue;
        digits += c;
        if (digits.size() == 2) {
            out += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return out;
}

}  // namespace pushtest
