#pragma once
// push_topics.json in the data folder: the desktop push client's own copy of the topics this
// install wants and of those it left while the broker has not confirmed it, so a run can
// resubscribe before its token event and send a lost unsubscription again. Read and written as
// an engine record (engine/core/json_record.h).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace platform {

struct PushTopicsRecord {
    // Unsubscribed, not yet confirmed by the broker.
    std::vector<std::string> leaving;
    // The wanted set, "/topics/{name}", in the order first asked for.
    std::vector<std::string> subscribed;

    // The file lists "leaving" before "subscribed".
    template <class V>
    void Fields(V& v) {
        v("leaving", leaving);
        v("subscribed", subscribed);
    }
};

// Reads the file's text. A text that is not a JSON object is an error; a list or item of the
// wrong type is left out with a warning naming source, and so are, silently, items that are not
// a valid "/topics/{name}" and repeats of an item.
engine::Result<PushTopicsRecord> ReadPushTopics(std::string_view text, std::string_view source);
// The file's text, indented by two spaces.
std::string WritePushTopics(const PushTopicsRecord& record);

}  // namespace platform
