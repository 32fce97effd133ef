// Topic names and their MQTT form, and the broker address of the host settings.
#include "platform/push/push_topic.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/push/broker_address.h"

namespace {

TEST(PushTopic, NamesAreLettersDigitsAndFewMarksUpTo900) {
    struct Case {
        std::string topic;
        bool accepted;
    };
    const Case cases[] = {
        {"/topics/language-en", true},
        {"/topics/en-us", true},
        {"/topics/A-z_0.9~%", true},
        {"/topics/" + std::string(900, 'a'), true},
        {"/topics/" + std::string(901, 'a'), false},
        {"/topics/", false},
        {"topics/en-us", false},
        {"en-us", false},
        {"/topics/en us", false},
        {"/topics/en/us", false},
        {"/topics/en+", false},
        {"/topics/#", false},
        {"/topics/caf\xc3\xa9", false},
        {std::string("/topics/a\0b", 11), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::TopicName(c.topic).has_value(), c.accepted) << c.topic.substr(0, 40);
    }
}

TEST(PushTopic, MapsUnderThePrefixAndBack) {
    EXPECT_EQ(platform::MqttTopic("spherecast/topics", "/topics/en-us"), "spherecast/topics/en-us");
    EXPECT_EQ(platform::MqttTopic("", "/topics/en-us"), "spherecast/topics/en-us")
        << "an empty prefix means the default";
    EXPECT_EQ(platform::MqttTopic("acme/news", "/topics/region-other"), "acme/news/region-other");
    EXPECT_FALSE(platform::MqttTopic("acme", "/topics/a/b"));

    EXPECT_EQ(platform::AppTopic("acme/news", "acme/news/en-us"), "/topics/en-us");
    EXPECT_EQ(platform::AppTopic("acme/news", "other/en-us"), "other/en-us");
    EXPECT_EQ(platform::AppTopic("acme/news", "acme/news/a/b"), "acme/news/a/b");
    EXPECT_EQ(platform::AppTopic("acme/news", "acme/newsen-us"), "acme/newsen-us");
}

TEST(PushTopic, PrefixHoldsNoWildcardsOrBrokerTopics) {
    for (const char* good : {"", "spherecast/topics", "acme", "a/b/c"})
        EXPECT_TRUE(platform::ValidTopicPrefix(good)) << good;
    for (const char* bad : {"a/+/b", "a/#", "$SYS", "a/", "/a", "a//b"})
        EXPECT_FALSE(platform::ValidTopicPrefix(bad)) << bad;
}

TEST(BrokerAddress, ReadsSchemeHostAndPort) {
    struct Case {
        const char* url;
        bool ok;
        bool tls;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"mqtt://127.0.0.1:8766", true, false, "127.0.0.1", 8766},
        {"mqtt://broker.example", true, false, "broker.example", 1883},
        {"mqtts://broker.example", true, true, "broker.example", 8883},
        {"mqtts://broker.example:443/", true, true, "broker.example", 443},
        {"mqtt://[::1]:1884", true, false, "::1", 1884},
        {"mqtt://[::1]", true, false, "::1", 1883},
        {"http://broker.example", false, false, "", 0},
        {"broker.example:1883", false, false, "", 0},
        {"mqtt://", false, false, "", 0},
        {"mqtt://host:0", false, false, "", 0},
        {"mqtt://host:65536", false, false, "", 0},
        {"mqtt://host:12x", false, false, "", 0},
        {"mqtt://host:", false, false, "", 0},
        {"mqtt://user:secret@host", false, false, "", 0},
        {"mqtt://host/path", false, false, "", 0},
        {"mqtt://[::1", false, false, "", 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto address = platform::ParseBrokerAddress(c.url, error);
        ASSERT_EQ(address.has_value(), c.ok) << c.url << ": " << error;
        if (!address) {
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(address->tls, c.tls) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
    }
}

}  // namespace
