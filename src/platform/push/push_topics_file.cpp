/*
 * Converts the topics record to and from JSON text. Reading filters each list on its own, so one
 * topic may stand in both; writing stores the record as given.
 */
#include "platform/push/push_topics_file.h"

#include <algorithm>
#include <utility>

#include "engine/core/json_record.h"
#include "platform/push/push_topic.h"

namespace platform {
namespace {

// Valid topics only, each once, in their first order.
std::vector<std::string> Usable(std::vector<std::string> topics) {
    std::vector<std::string> usable;
    for (std::string& topic : topics) {
        if (!TopicName(topic)) continue;
        // Keeps the first of equal topics, so x, y, x becomes x, y. The search is linear, which
        // preserves the order.
        if (std::find(usable.begin(), usable.end(), topic) != usable.end()) continue;
        usable.push_back(std::move(topic));
    }
    return usable;
}

}  // namespace

engine::Result<PushTopicsRecord> ReadPushTopics(std::string_view text, std::string_view source) {
    auto read = engine::json::ReadRecord<PushTopicsRecord>(text, source);
    if (!read) return read;
    PushTopicsRecord record;
    record.leaving = Usable(std::move(read->leaving));
    record.subscribed = Usable(std::move(read->subscribed));
    return record;
}

std::string WritePushTopics(const PushTopicsRecord& record) {
    return engine::json::WriteRecord(record, 2);
}

}  // namespace platform
