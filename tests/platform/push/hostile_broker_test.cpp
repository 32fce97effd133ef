// The desktop push client against a broker that sends what it should not: malformed packets,
// random bytes, and messages for topics the client never asked for. Whatever comes, the
// application goes on, the client comes back, and only the wanted topics' messages reach it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "fake_mqtt_broker.h"
#include "platform/push/desktop_push_client.h"
#include "support/push_client_fixture.h"
#include "support/test_support.h"

namespace {

using pushtest::FakeMqttBroker;
using pushtest::Reply;

const std::string kWanted = "test/topics/en-us";

class HostileBrokerTest : public sctest::PushClientTest {
  protected:
    ~HostileBrokerTest() override { client.reset(); }

    // A client subscribed to /topics/en-us at the given broker.
    void MakeClient(const FakeMqttBroker& broker) {
        ASSERT_TRUE(broker.started());
        platform::PushSettings settings;
        settings.broker = broker.address();
        settings.topicPrefix = "test/topics";
        settings.dataPath = data.path();
        client = std::make_unique<platform::DesktopPushClient>(settings);
        Listen(*client);
        ASSERT_TRUE(client->Subscribe("/topics/en-us"));
    }

    sctest::TempDir data;
    std::unique_ptr<platform::DesktopPushClient> client;
};

// The first connection gets the bytes, then every connection a message on the wanted topic,
// which shows that the client is there (or back) and still delivers.
FakeMqttBroker::Script FirstThenMarker(const std::string& bytes) {
    return [bytes](int connection) {
        const std::string marker = FakeMqttBroker::Publish(kWanted, "marker");
        return Reply{connection == 1 ? bytes + marker : marker, false};
    };
}

// The 8 bytes that abort libmosquitto 2.0.11 (a log call without a client handle, on the
// unknown property identifier 0x41): only the MQTT process ends, once, and is started again.
TEST_F(HostileBrokerTest, APubackWhosePropertiesOverrunItEndsOnlyTheMqttProcess) {
    FakeMqttBroker broker(FirstThenMarker(FakeMqttBroker::Hex("40 06 76 9f 39 d8 64 41")));
    MakeClient(broker);
    ASSERT_TRUE(StepUntilReal([&] { return Received("marker"); }, 20))
        << "connections: " << broker.connections();
    EXPECT_EQ(broker.connections(), 2);
    EXPECT_EQ(client->processRestarts(), 1);
    EXPECT_EQ(client->acceptedConnections(), 2);
    EXPECT_EQ(tokens.size(), 1u) << "the same install after the restart";
    EXPECT_TRUE(
        log.ContainsPart("push: the MQTT connection process ended (signal 6); starting it again"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].topic, "/topics/en-us");
}

TEST_F(HostileBrokerTest, MalformedPacketsEndNeitherTheApplicationNorThePushClient) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // Packet id 0x769f, reason 0x39, then a property length of 12888 in a packet of 6.
        {"PUBACK whose property length overruns the packet",
         FakeMqttBroker::Hex("40 06 76 9f 39 d8 64 41")},
        {"SUBACK with an unknown property", FakeMqttBroker::Hex("90 05 00 01 02 41 00")},
        {"PUBLISH with an unknown property", FakeMqttBroker::Hex("30 07 00 01 61 02 41 00 78")},
        {"DISCONNECT with an unknown property", FakeMqttBroker::Hex("e0 04 00 02 41 00")},
        {"remaining length of five bytes", FakeMqttBroker::Hex("30 ff ff ff ff 7f")},
        {"CONNACK after the session started", FakeMqttBroker::Hex("20 03 00 00 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        tokens.clear();
        FakeMqttBroker broker(FirstThenMarker(c.bytes));
        MakeClient(broker);
        ASSERT_TRUE(StepUntilReal([&] { return Received("marker"); }, 20))
            << "connections: " << broker.connections();
        for (const auto& m : messages) EXPECT_EQ(m.data, "marker");
        EXPECT_EQ(tokens.size(), 1u) << "the same install after a restart";
        client.reset();
    }
    // libmosquitto 2.0.11 aborts on the unknown properties; the client said so and went on.
    EXPECT_TRUE(log.ContainsPart("push: the MQTT connection process ended (signal 6)"));
}

TEST_F(HostileBrokerTest, MessagesForTopicsNeverSubscribedAreDropped) {
    struct Case {
        const char* name;
        std::string topic;
    };
    const Case cases[] = {
        {"a topic outside the prefix", "never/subscribed"},
        {"a broker topic", "$SYS/broker/uptime"},
        {"a multi-level wildcard", "test/topics/#"},
        {"a single-level wildcard", "test/topics/+"},
        {"a topic of the prefix not subscribed", "test/topics/es-other"},
        {"a wanted topic's parent", "test/topics"},
        {"a wanted topic with a level more", "test/topics/en-us/x"},
        {"a 60,000-character topic", "test/topics/" + std::string(60000, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        log.Clear();
        // Sent first, in the same stream as the marker after it.
        FakeMqttBroker broker(FirstThenMarker(FakeMqttBroker::Publish(c.topic, "unwanted")));
        MakeClient(broker);
        ASSERT_TRUE(StepUntilReal([&] { return Received("marker"); }, 20));
        world->RunFrames(3);
        ASSERT_FALSE(messages.empty());
        for (const auto& m : messages) {
            EXPECT_EQ(m.data, "marker");
            EXPECT_EQ(m.topic, "/topics/en-us");
        }
        client.reset();
    }
}

TEST_F(HostileBrokerTest, ReconnectsAfterAQuarterSecondDoublingAndStartsOverAfterAConnect) {
    // Connections 1 to 4 and 6 are closed before any answer; 5 is accepted, then closed after
    // the subscription; 7 stays.
    FakeMqttBroker broker(
        [](int connection) {
            if (connection == 5) return Reply{"", true};
            return Reply{FakeMqttBroker::Publish(kWanted, "marker"), false};
        },
        [](int connection) { return connection <= 4 || connection == 6; });
    MakeClient(broker);
    ASSERT_TRUE(StepUntilReal([&] { return Received("marker"); }, 30))
        << "connections: " << broker.connections();
    EXPECT_EQ(broker.connections(), 7);
    EXPECT_EQ(client->retryDelays(), (std::vector<double>{0.25, 0.5, 1, 2, 0.25, 0.5}));
}

// Random bytes after the subscription, each stream from its own seed (the first seed plus the
// connection's number). The suite runs a few; SPHERECAST_PUSH_STREAMS and SPHERECAST_PUSH_SEED
// ask for others (fuzz/stress_push_streams runs them for a minute).
TEST_F(HostileBrokerTest, RandomStreamsNeverEndTheApplication) {
    int streams = 8;
    unsigned seed = 0;
    if (const char* count = std::getenv("SPHERECAST_PUSH_STREAMS")) streams = std::atoi(count);
    if (const char* first = std::getenv("SPHERECAST_PUSH_SEED"))
        seed = static_cast<unsigned>(std::strtoul(first, nullptr, 10));
    constexpr size_t kStreamBytes = 64 * 1024;
    FakeMqttBroker broker([streams, seed](int connection) {
        if (connection > streams) return Reply{FakeMqttBroker::Publish(kWanted, "marker"), false};
        std::mt19937 random(seed + static_cast<unsigned>(connection));
        std::string bytes(kStreamBytes, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
        return Reply{bytes, true};
    });
    MakeClient(broker);
    ASSERT_TRUE(StepUntilReal([&] { return Received("marker"); }, 30.0 + streams))
        << "connections: " << broker.connections();
    EXPECT_EQ(broker.connections(), streams + 1);
    for (const auto& m : messages) EXPECT_EQ(m.topic, "/topics/en-us");
    EXPECT_EQ(tokens.size(), 1u);
    std::printf("push streams: %d random streams, %d ended the MQTT process\n", streams,
                client->processRestarts());
}

// A broker that takes the connection and never answers it: the log says so in words (not the
// MQTT library's "Unknown error."), and the client keeps trying.
TEST_F(HostileBrokerTest, ABrokerThatNeverAnswersIsSaidToBeSilent) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    socklen_t length = sizeof at;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length), 0);
    const std::string address = "mqtt://127.0.0.1:" + std::to_string(ntohs(at.sin_port));

    engine::LogCapture log;
    platform::PushSettings settings;
    settings.broker = address;
    settings.topicPrefix = "test/topics";
    settings.dataPath = data.path();
    client = std::make_unique<platform::DesktopPushClient>(settings);
    ASSERT_TRUE(client->Subscribe("/topics/en-us"));
    // The connection is accepted by the kernel's backlog and then nothing comes back.
    const auto lines = [&] {
        std::string all;
        for (const std::string& line : log.Texts()) all += line + "\n";
        return all;
    };
    EXPECT_TRUE(StepUntilReal(
        [&] {
            return log.ContainsPart("(the broker stopped answering); retrying") ||
                   log.ContainsPart("did not accept the connection in time; retrying");
        },
        30))
        << lines();
    EXPECT_FALSE(log.ContainsPart("Unknown error")) << lines();
    client.reset();
    close(listener);
}

}  // namespace
