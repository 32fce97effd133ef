/*
 * Maps application topics to MQTT topics and back, and checks names and prefixes. TopicName does
 * the parsing for MqttTopic, and AppTopic applies the same name check on the way back, so a topic
 * made by MqttTopic returns unchanged under the same prefix. Neither conversion checks the prefix;
 * ValidTopicPrefix is a separate call.
 */
#include "platform/push/push_topic.h"

namespace platform {
namespace {
bool NameChar(char c) {
    // A slash is not in the set, so a name stays one MQTT level and cannot hold a wildcard.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~' || c == '%';
}
}  // namespace

bool ValidTopicName(std::string_view name) {
    if (name.empty() || name.size() > kMaxTopicName) return false;
    for (char c : name) {
        if (!NameChar(c)) return false;
    }
    return true;
}

std::optional<std::string> TopicName(std::string_view appTopic) {
    if (!appTopic.starts_with(kAppTopicPrefix)) return std::nullopt;
    std::string_view name = appTopic.substr(kAppTopicPrefix.size());
    if (!ValidTopicName(name)) return std::nullopt;
    return std::string(name);
}

bool ValidTopicPrefix(std::string_view prefix) {
    if (prefix.empty()) return true;
    if (prefix.front() == '$' || prefix.back() == '/' || prefix.size() > 1024) return false;
    // Starting as if after a slash lets one test refuse both a leading "/" and "a//b".
    char previous = '/';
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = prefix[i];
        if (c == '+' || c == '#' || c == '\0') return false;
        // An empty level ("a//b", or "/a" at the start) is legal MQTT but almost always a typo.
        if (c == '/' && previous == '/') return false;
        previous = c;
    }
    return true;
}

std::string EffectiveTopicPrefix(std::string_view prefix) {
    return std::string(prefix.empty() ? kDefaultTopicPrefix : prefix);
}

std::optional<std::string> MqttTopic(std::string_view prefix, std::string_view appTopic) {
    auto name = TopicName(appTopic);
    if (!name) return std::nullopt;
    return EffectiveTopicPrefix(prefix) + "/" + *name;
}

std::string AppTopic(std::string_view prefix, std::string_view mqttTopic) {
    // The slash belongs to the comparison: with prefix "a/b", the topic "a/bc/x" must not match.
    const std::string base = EffectiveTopicPrefix(prefix) + "/";
    if (mqttTopic.starts_with(base)) {
        std::string_view name = mqttTopic.substr(base.size());
        if (ValidTopicName(name)) return std::string(kAppTopicPrefix) + std::string(name);
    }
    return std::string(mqttTopic);
}

}  // namespace platform
