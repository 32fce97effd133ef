#pragma once
// The frames the desktop push client and its MQTT process exchange over their socket: a type
// letter and a list of byte strings, each frame preceded by its length. Both sides are ours,
// but the process handles what the network sends, so the reader checks every length and
// refuses a frame past kMaxFrame.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::wire {

constexpr size_t kMaxFrame = 64u << 20;

// To the MQTT process.
constexpr char kSubscribe = 'S';    // seq, topic ("/topics/{name}")
constexpr char kUnsubscribe = 'U';  // seq, topic
constexpr char kQuit = 'Q';         // leave the broker with a normal disconnect and end
// From the MQTT process.
constexpr char kLog = 'L';         // level ("I", "W", "E"), text
constexpr char kConnecting = 'O';  // a connection attempt has started
constexpr char kAccepted = 'C';    // token, "1" when the broker kept the session
constexpr char kOffline = 'D';     // delay: the connection is gone; retried after delay s
constexpr char kSuback = 'A';      // the broker answered a subscribe request
constexpr char kLeft = 'X';        // topic: the broker confirmed the unsubscription
constexpr char kMessage = 'M';     // from, topic, payload
constexpr char kSettled = 'Z';     // seq: online, and every command up to seq answered

struct Frame {
    char type = 0;
    std::vector<std::string> fields;
};

std::string Encode(char type, const std::vector<std::string_view>& fields);

// Collects bytes as they come and hands out whole frames.
class Reader {
  public:
    void Append(const char* data, size_t size) { _buffer.append(data, size); }
    // The next whole frame, or nothing yet. After a malformed frame, broken() is true and
    // nothing more is returned.
    std::optional<Frame> Next();
    bool broken() const { return _broken; }

  private:
    std::string _buffer;
    size_t _start = 0;
    bool _broken = false;
};

}  // namespace platform::wire
