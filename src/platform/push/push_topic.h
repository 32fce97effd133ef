#pragma once
// The application names push topics "/topics/{name}". A name is 1 to 900 characters of letters,
// digits and "-_.~%"; anything else is refused. Over MQTT the topic is "{prefix}/{name}", the
// prefix coming from the host settings, so a publisher sends to e.g. "spherecast/topics/en-us".
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr std::string_view kAppTopicPrefix = "/topics/";
constexpr std::string_view kDefaultTopicPrefix = "spherecast/topics";
constexpr size_t kMaxTopicName = 900;

bool ValidTopicName(std::string_view name);
// The name of "/topics/{name}", or nothing when the text is not of that form or the name is not
// valid.
std::optional<std::string> TopicName(std::string_view appTopic);

// A prefix holds no MQTT wildcard ("+", "#"), no NUL, no empty level, does not start with "$"
// (the broker's own topics) and does not end with "/". Empty means kDefaultTopicPrefix.
bool ValidTopicPrefix(std::string_view prefix);
std::string EffectiveTopicPrefix(std::string_view prefix);

// "/topics/{name}" -> "{prefix}/{name}"; nothing for a topic that TopicName refuses.
std::optional<std::string> MqttTopic(std::string_view prefix, std::string_view appTopic);
// "{prefix}/{name}" -> "/topics/{name}"; the MQTT topic itself when it lies outside the prefix
// or its name is not valid.
std::string AppTopic(std::string_view prefix, std::string_view mqttTopic);

}  // namespace platform
