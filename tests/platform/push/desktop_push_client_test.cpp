// The desktop push client against a real Mosquitto broker on a loopback port: the token, the
// sender of a message, subscriptions queued while offline, resubscription after broker restarts
// and no lost QoS 1 messages.
#include "platform/push/desktop_push_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "support/mosquitto_broker.h"
#include "support/push_client_fixture.h"
#include "support/test_support.h"

namespace {

class DesktopPushClientTest : public sctest::PushClientTest {
  protected:
    DesktopPushClientTest() { EXPECT_TRUE(broker.started()) << broker.error(); }
    ~DesktopPushClientTest() override { client.reset(); }

    platform::PushSettings Settings() const {
        platform::PushSettings settings;
        settings.broker = broker.address();
        settings.topicPrefix = "test/topics";
        settings.dataPath = data.path();
        return settings;
    }

    void MakeClient() {
        client = std::make_unique<platform::DesktopPushClient>(Settings());
        Listen(*client);
    }

    // Publishes a marker to every topic of `absent` first and then to every topic of `present`
    // (one publisher, so the broker hands them to the client in that order), waits for the
    // present ones and tells whether any absent one came through.
    ::testing::AssertionResult SubscribedExactly(const std::vector<std::string>& present,
                                                 const std::vector<std::string>& absent) {
        const std::string round = std::to_string(++_round);
        for (const std::string& name : absent) {
            if (!publisher.Publish("test/topics/" + name, "probe " + round + " " + name))
                return ::testing::AssertionFailure() << "cannot publish to " << name;
        }
        for (const std::string& name : present) {
            if (!publisher.Publish("test/topics/" + name, "probe " + round + " " + name))
                return ::testing::AssertionFailure() << "cannot publish to " << name;
        }
        const bool all = StepUntilReal(
            [&] {
                for (const std::string& name : present)
                    if (!Received("probe " + round + " " + name)) return false;
                return true;
            },
            10);
        if (!all) return ::testing::AssertionFailure() << "a subscribed topic's probe is missing";
        for (const std::string& name : absent) {
            if (Received("probe " + round + " " + name))
                return ::testing::AssertionFailure() << "still subscribed to " << name;
        }
        return ::testing::AssertionSuccess();
    }

    sctest::TempDir data;
    sctest::MosquittoBroker broker;
    sctest::MqttPublisher publisher{broker.port()};
    std::unique_ptr<platform::DesktopPushClient> client;

  private:
    int _round = 0;
};

TEST_F(DesktopPushClientTest, TokenIsMadeOncePerInstallAndAnnouncedOnTheFirstConnection) {
    MakeClient();
    ASSERT_TRUE(StepUntilReal([&] { return !tokens.empty(); }, 10)) << broker.Log();
    const std::string token = tokens.front();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    auto stored = engine::files::ReadText(data / "push_token");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value(), token);

    // A reconnect is the same install: no second token event.
    ASSERT_TRUE(broker.Restart()) << broker.error();
    ASSERT_TRUE(StepUntilReal([&] { return client->acceptedConnections() == 2; }, 10));
    world->RunFrames(3);
    EXPECT_EQ(tokens.size(), 1u);

    // A new run of the same install gets the same token; a handler set late still gets it.
    client.reset();
    tokens.clear();
    client = std::make_unique<platform::DesktopPushClient>(Settings());
    client->SetMessageReceived([](const platform::PushMessage&) {});
    ASSERT_TRUE(StepUntilReal([&] { return client->connected(); }, 10));
    client->SetTokenReceived([this](const std::string& t) { tokens.push_back(t); });
    ASSERT_TRUE(StepUntilReal([&] { return !tokens.empty(); }, 10));
    EXPECT_EQ(tokens, std::vector<std::string>{token});

    // The token is a credential: log lines show its first characters only.
    EXPECT_TRUE(log.ContainsPart(token.substr(0, 8) + "..."));
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(DesktopPushClientTest, SenderIsTheFromPropertyOrElseTheTopic) {
    MakeClient();
    ASSERT_TRUE(client->Subscribe("/topics/en-us"));
    ASSERT_TRUE(StepUntilReal([&] { return client->settled(); }, 10)) << broker.Log();

    ASSERT_TRUE(publisher.Publish("test/topics/en-us", "with sender", std::string("news-desk")));
    ASSERT_TRUE(publisher.Publish("test/topics/en-us", "without sender"));
    ASSERT_TRUE(StepUntilReal([&] { return messages.size() == 2; }, 10));
    EXPECT_EQ(messages[0].from, "news-desk");
    EXPECT_EQ(messages[0].topic, "/topics/en-us");
    EXPECT_EQ(messages[0].data, "with sender");
    EXPECT_EQ(messages[1].from, "/topics/en-us");
    EXPECT_EQ(messages[1].data, "without sender");

    // The command the README and docs/push.md give a publisher.
    const std::string command = "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.port()) +
                                " -V mqttv5 -q 1 -t test/topics/en-us -m 'New movie'"
                                " -D publish user-property from news-desk";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(StepUntilReal([&] { return messages.size() == 3; }, 10));
    EXPECT_EQ(messages[2].from, "news-desk");
    EXPECT_EQ(messages[2].data, "New movie");
}

TEST_F(DesktopPushClientTest, RefusesTopicsThatAreNotValidNames) {
    MakeClient();
    for (const std::string& bad :
         {std::string("en-us"), std::string("/topics/a/b"), std::string("/topics/#"),
          std::string("/topics/") + std::string(901, 'x')}) {
        EXPECT_FALSE(client->Subscribe(bad));
        EXPECT_FALSE(client->Unsubscribe(bad));
    }
    EXPECT_TRUE(client->subscriptions().empty());
    EXPECT_TRUE(log.ContainsPart("push: refused to subscribe to \"/topics/a/b\""));
}

TEST_F(DesktopPushClientTest, WithoutABrokerNothingIsConfiguredOrStarted) {
    for (const char* broker : {"", "http://127.0.0.1:1883", "mqtt://user:pw@127.0.0.1"}) {
        platform::PushSettings settings = Settings();
        settings.broker = broker;
        platform::DesktopPushClient unconfigured(settings);
        EXPECT_FALSE(unconfigured.configured()) << broker;
        EXPECT_FALSE(unconfigured.Subscribe("/topics/en-us")) << broker;
    }
    EXPECT_TRUE(log.ContainsPart("carries credentials"));
    EXPECT_FALSE(engine::files::PathExists(data / "push_token"));
}

TEST_F(DesktopPushClientTest, ChangesMadeOfflineReachTheBrokerOnReconnect) {
    MakeClient();
    client->Subscribe("/topics/language-en");
    client->Subscribe("/topics/region-us");
    ASSERT_TRUE(StepUntilReal([&] { return client->settled(); }, 10));

    broker.Stop();
    ASSERT_TRUE(StepUntilReal([&] { return !client->connected(); }, 10));
    // The broker keeps the session with region-us in it; the client has to drop it itself.
    client->Unsubscribe("/topics/region-us");
    client->Subscribe("/topics/region-other");
    EXPECT_EQ(client->subscriptions(),
              (std::vector<std::string>{"/topics/language-en", "/topics/region-other"}));
    world->RunFrames(5);

    const int acks = client->subscribeAcks();
    ASSERT_TRUE(broker.Start()) << broker.error();
    ASSERT_TRUE(
        StepUntilReal([&] { return client->settled() && client->subscribeAcks() > acks; }, 10));
    EXPECT_TRUE(SubscribedExactly({"language-en", "region-other"}, {"region-us"}));

    // The wanted set outlives the run: the next run resubscribes it by itself.
    client.reset();
    MakeClient();
    EXPECT_EQ(client->subscriptions(),
              (std::vector<std::string>{"/topics/language-en", "/topics/region-other"}));
}

TEST_F(DesktopPushClientTest, FiveBrokerRestartsLoseNoQos1MessageAndEndWithTheThreeTopics) {
    const std::vector<std::string> three = {"language-en", "region-us", "en-us"};
    MakeClient();
    // A topic from before, left while the broker was away: it must not come back.
    client->Subscribe("/topics/region-other");
    ASSERT_TRUE(StepUntilReal([&] { return client->settled(); }, 10));
    for (const std::string& name : three) client->Subscribe("/topics/" + name);
    client->Unsubscribe("/topics/region-other");
    ASSERT_TRUE(StepUntilReal([&] { return client->settled(); }, 10));
    ASSERT_TRUE(SubscribedExactly(three, {"region-other"}));

    constexpr int kPerBatch = 20;
    std::set<std::string> sent;
    auto publishBatch = [&](const std::string& tag) {
        for (int i = 0; i < kPerBatch; ++i) {
            const std::string payload = tag + "-" + std::to_string(i);
            ASSERT_TRUE(publisher.Publish("test/topics/" + three[i % 3], payload)) << payload;
            sent.insert(payload);
        }
    };

    for (int restart = 1; restart <= 5; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        // Acknowledged by the broker, then the broker goes down before it may have passed
        // them on; more are published after it is back, before the client has returned.
        publishBatch("before" + std::to_string(restart));
        const int acks = client->subscribeAcks();
        broker.Stop();
        ASSERT_TRUE(broker.Start()) << broker.error();
        publishBatch("after" + std::to_string(restart));
        // Back and subscribed again within 2 s of the restart.
        ASSERT_TRUE(
            StepUntilReal([&] { return client->settled() && client->subscribeAcks() > acks; }, 2.0))
            << broker.Log();
        ASSERT_TRUE(SubscribedExactly(three, {"region-other"}));
    }

    auto missing = [&] {
        std::set<std::string> left = sent;
        for (const auto& m : messages) left.erase(m.data);
        return left;
    };
    EXPECT_TRUE(StepUntilReal([&] { return missing().empty(); }, 15));
    EXPECT_EQ(missing(), std::set<std::string>{}) << "QoS 1 messages lost across the restarts\n"
                                                  << broker.Log();
    EXPECT_EQ(client->acceptedConnections(), 6);
    EXPECT_EQ(tokens.size(), 1u);
}

// A TLS broker with a self-signed certificate for "localhost": trusted only through the host
// settings' certificate authority, and only under the name the certificate carries.
class TlsPushClientTest : public sctest::PushClientTest {
  protected:
    // Connects with these settings; true once accepted, false once the failure is logged.
    bool Connects(const std::string& host, const std::string& caFile) {
        log.Clear();
        platform::PushSettings settings;
        settings.broker = "mqtts://" + host + ":" + std::to_string(broker.port());
        settings.caFile = caFile;
        settings.dataPath = data.path();
        platform::DesktopPushClient client(settings);
        client.SetTokenReceived([](const std::string&) {});
        StepUntilReal([&] { return client.connected() || log.ContainsPart("push: cannot"); }, 20);
        return client.acceptedConnections() > 0;
    }

    sctest::TempDir data;
    sctest::MosquittoBroker broker{true};
};

TEST_F(TlsPushClientTest, TrustsOnlyAValidCertificateForTheHost) {
    ASSERT_TRUE(broker.started()) << broker.error();
    EXPECT_FALSE(Connects("localhost", "")) << "the system store does not know the certificate";
    EXPECT_TRUE(Connects("localhost", broker.certificateFile())) << broker.Log();
    EXPECT_FALSE(Connects("127.0.0.1", broker.certificateFile()))
        << "the certificate names localhost only";
}

}  // namespace
