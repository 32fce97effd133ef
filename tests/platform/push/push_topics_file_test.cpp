// push_topics.json as a record: what a stored file gives back, and the exact text it is saved as.
#include "platform/push/push_topics_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Topics = std::vector<std::string>;

TEST(PushTopicsFile, ReadsTheStoredSetsKeepingOnlyUsableTopicsOnce) {
    struct Case {
        const char* name;
        const char* text;
        Topics subscribed, leaving;
        bool warns;  // a field warning names the file
    };
    const Case cases[] = {
        {"both lists",
         R"({"subscribed": ["/topics/en-us", "/topics/all"], "leaving": ["/topics/es-other"]})",
         {"/topics/en-us", "/topics/all"},
         {"/topics/es-other"},
         false},
        {"missing lists are empty", "{}", {}, {}, false},
        {"null lists are empty", R"({"subscribed": null, "leaving": null})", {}, {}, false},
        {"repeats are dropped, the first order kept",
         R"({"subscribed": ["/topics/b", "/topics/a", "/topics/b"]})",
         {"/topics/b", "/topics/a"},
         {},
         false},
        {"topics the client would refuse are dropped",
         R"({"subscribed": ["en-us", "/topics/", "/topics/a b", "/topics/ok", "/topics/x/y"]})",
         {"/topics/ok"},
         {},
         false},
        {"items of the wrong type are dropped with a warning",
         R"({"subscribed": [1, "/topics/a", {"x": 1}], "leaving": [true]})",
         {"/topics/a"},
         {},
         true},
        {"a list of the wrong type is empty, the other kept",
         R"({"subscribed": "/topics/a", "leaving": ["/topics/b"]})",
         {},
         {"/topics/b"},
         true},
        {"unknown keys are ignored",
         R"({"version": 3, "subscribed": ["/topics/a"]})",
         {"/topics/a"},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        auto read = platform::ReadPushTopics(c.text, "push: /data/push_topics.json");
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(read->subscribed, c.subscribed);
        EXPECT_EQ(read->leaving, c.leaving);
        EXPECT_EQ(log.ContainsPart("push: /data/push_topics.json: '"), c.warns)
            << ::testing::PrintToString(log.Texts());
    }
}

TEST(PushTopicsFile, TextsThatAreNotAnObjectAreUnreadable) {
    for (const char* text : {"", "[]", "\"/topics/a\"", R"({"subscribed": ["/topics/en-us")",
                             "{\"subscribed\": []} x", "{\"subscribed\": [\"\xff\"]}"}) {
        SCOPED_TRACE(text);
        auto read = platform::ReadPushTopics(text, "push_topics.json");
        EXPECT_FALSE(read.ok());
        EXPECT_FALSE(read.ok() ? false : read.error().empty());
    }
}

// The saved text is the one earlier versions wrote (and read back), so an install keeps its
// topics across an update.
TEST(PushTopicsFile, WritesLeavingThenSubscribedIndentedByTwo) {
    platform::PushTopicsRecord record;
    record.subscribed = {"/topics/en-us", "/topics/all"};
    record.leaving = {"/topics/es-other"};
    EXPECT_EQ(platform::WritePushTopics(record),
              "{\n"
              "  \"leaving\": [\n"
              "    \"/topics/es-other\"\n"
              "  ],\n"
              "  \"subscribed\": [\n"
              "    \"/topics/en-us\",\n"
              "    \"/topics/all\"\n"
              "  ]\n"
              "}");
    EXPECT_EQ(platform::WritePushTopics({}), "{\n  \"leaving\": [],\n  \"subscribed\": []\n}");

    auto back = platform::ReadPushTopics(platform::WritePushTopics(record), {});
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->subscribed, record.subscribed);
    EXPECT_EQ(back->leaving, record.leaving);
}

}  // namespace
