// push_topics.json: the desktop push client's stored topic sets.
#include <algorithm>

#include "fuzz_check.h"
#include "platform/push/push_topic.h"
#include "platform/push/push_topics_file.h"

namespace {

// Reads the input as a stored topics file, checks the subscribed and leaving sets, then saves and
// rereads them to see that neither the sets nor the text change. CheckUsable looks at one set at a
// time, so a topic found in both sets passes.
void CheckUsable(const std::vector<std::string>& topics) {
    for (size_t i = 0; i < topics.size(); ++i) {
        FUZZ_CHECK(platform::TopicName(topics[i]).has_value(), "every stored topic is valid");
        // The search covers only the entries before i, so reaching the end of that range means no
        // earlier copy; for i = 0 the range is empty.
        FUZZ_CHECK(std::find(topics.begin(), topics.begin() + static_cast<long>(i), topics[i]) ==
                       topics.begin() + static_cast<long>(i),
                   "no stored topic repeats");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    auto read = platform::ReadPushTopics(scfuzz::Text(data, size), "push_topics.json");
    if (!read) {
        FUZZ_CHECK(!read.error().empty(), "an unreadable file says why");
        return 0;
    }
    CheckUsable(read->subscribed);
    CheckUsable(read->leaving);
    // What the client saves is what it loads next time, unchanged.
    const std::string saved = platform::WritePushTopics(read.value());
    auto again = platform::ReadPushTopics(saved, {});
    FUZZ_CHECK(again.ok(), "a saved file reads back");
    FUZZ_CHECK(again->subscribed == read->subscribed && again->leaving == read->leaving,
               "the topic sets survive a round trip");
    FUZZ_CHECK(platform::WritePushTopics(again.value()) == saved,
               "saving again gives the same text");
    scfuzz::CheckRoundTrip(read.value());
    return 0;
}
