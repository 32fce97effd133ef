// Push registration end to end: AppMain.NotificationInit with the MQTT client against a real
// broker, reports reaching the reference server's database, topics by language and region,
// the time zone, incoming messages, and a run without a push service.
#include "app/notify/notification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/core/check_google_play_service.h"
#include "app/notify/notification_services.h"
#include "app/settings/config.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "notify_fixture.h"
#include "platform/push/desktop_push_client.h"
#include "platform/push/null_push_client.h"
#include "server/content_server.h"

namespace notifytest {
namespace {

const std::vector<std::string> kUsTopics = {"language-en", "region-us", "en-us"};

// Sets TZ for the lifetime of the object.
class ZoneOverride {
  public:
    // The old value is copied into a string before setenv, since the pointer from getenv may no
    // longer be valid once the environment changes. tzset then makes the C library take up the new
    // zone.
    explicit ZoneOverride(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A variable that was absent before is removed again instead of being left with some value,
    // which is why the old one is held as an optional. The closing tzset is needed too, or later
    // tests would go on with the zone set here.
    ~ZoneOverride() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> _old;
};

// Broken text gives an empty list: the parser is told not to throw, and its discarded result is no
// object. A missing or non-array fcmTopics gives the same, so an empty list does not tell these
// cases from a stored empty one. An entry that is not a string throws.
std::vector<std::string> StoredTopics(const std::string& configText) {
    auto json = nlohmann::json::parse(configText, nullptr, false);
    std::vector<std::string> topics;
    if (json.is_object() && json["fcmTopics"].is_array())
        for (const auto& t : json["fcmTopics"]) topics.push_back(t.get<std::string>());
    return topics;
}

TEST_F(NotifyTest, FirstTokenWithoutStoredTopicsSubscribesWritesConfigThenReports) {
    WriteHostSettings(true);
    WriteConfig({});
    StartApp();
    ASSERT_TRUE(Services::CheckGooglePlayService::supported())
        << "a configured broker makes push supported";
    NotificationInit();
    const std::string uid = engine::Application::deviceUniqueIdentifier();

    // Both conditions are needed: the server can write its row before the client has the answer
    // and logs the success, and the order of log lines checked further down includes that line.
    ASSERT_TRUE(StepUntilReal([&] {
        return RegistrationOf(uid).has_value() && LogIndex("Success download registered") >= 0;
    })) << ::testing::PrintToString(log.Texts());
    const Registration row = *RegistrationOf(uid);
    const std::string token = ReadToken();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(row.provider, "mqtt");
    EXPECT_EQ(row.rid, token) << "the report carries the whole token";
    EXPECT_EQ(row.lang, "en");
    EXPECT_EQ(row.region, "us");
    EXPECT_EQ(row.reportCount, 1);

    EXPECT_EQ(StoredTopics(ReadConfig()), kUsTopics);
    EXPECT_NE(ReadConfig().find("\"notifyState\": 2"), std::string::npos);
    // Subscribed, then config.json, then the report.
    const int tokenLine = LogIndex("Received Registration Token: " + token.substr(0, 8) + "...");
    const int written = LogIndex("WriteJSON");
    const int reported = LogIndex("Success download registered");
    // LogIndex gives -1 for a line that is absent. With the token line known to be at 0 or later,
    // the two comparisons that follow also prove that the other lines exist: an absent WriteJSON,
    // at -1, would not be greater.
    ASSERT_GE(tokenLine, 0);
    EXPECT_LT(tokenLine, written);
    EXPECT_LT(written, reported);
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find(token), std::string::npos) << "whole token logged: " << line;

    // The three topics reach the app; a message is logged with its sender.
    auto* client = Services::PushService();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(
        client->subscriptions(),
        (std::vector<std::string>{"/topics/language-en", "/topics/region-us", "/topics/en-us"}));
    // Publishing has to wait until the client has settled; a message that reaches the broker ahead
    // of the subscription could pass the client by.
    ASSERT_TRUE(StepUntilReal(
        [&] { return static_cast<platform::DesktopPushClient*>(client)->settled(); }));
    sctest::MqttPublisher publisher(broker.port());
    // The broker's topic is the client's own with "test" in front: /topics/en-us becomes
    // test/topics/en-us. The third argument is the sender; the region message goes without one and
    // is logged under its topic instead.
    ASSERT_TRUE(publisher.Publish("test/topics/en-us", "New movie", std::string("news-desk")));
    ASSERT_TRUE(publisher.Publish("test/topics/region-us", "Region news"));
    ASSERT_TRUE(
        publisher.Publish("test/topics/language-en", "Language news", std::string("editor")));
    EXPECT_TRUE(StepUntilReal([&] {
        return log.Contains("Received a new message from: news-desk") &&
               log.Contains("Received a new message from: /topics/region-us") &&
               log.Contains("Received a new message from: editor");
    }));
}

TEST_F(NotifyTest, FirstTokenWithStoredTopicsReportsAtOnceWithoutRegisteringThemAgain) {
    WriteHostSettings(true);
    WriteConfig(kUsTopics);
    StartApp();
    NotificationInit();
    const std::string uid = engine::Application::deviceUniqueIdentifier();

    ASSERT_TRUE(StepUntilReal([&] { return RegistrationOf(uid).has_value(); }));
    EXPECT_EQ(RegistrationOf(uid)->rid, ReadToken());
    EXPECT_EQ(LogIndex("WriteJSON"), -1) << "topics are not registered again";
    // The client held nothing yet: it now holds the stored topics.
    EXPECT_EQ(
        Services::PushService()->subscriptions(),
        (std::vector<std::string>{"/topics/language-en", "/topics/region-us", "/topics/en-us"}));
}

// config.json's topics are the one record of what the device wants; the client's own file
// (push_topics.json) may be missing, unreadable or out of date, and the broker's session may be
// gone or hold old topics. After the token event the client holds exactly config.json's topics,
// and only their messages are logged.
TEST_F(NotifyTest, OnTheTokenEventTheSubscriptionsBecomeExactlyConfigTopics) {
    const std::string spanishOther =
        R"({"subscribed": ["/topics/language-es", "/topics/region-other", "/topics/es-other"],
            "leaving": []})";
    struct Case {
        const char* name;
        std::vector<std::string> configTopics;
        int lang, region;                       // the configured setting
        std::optional<std::string> clientFile;  // push_topics.json; nothing: no such file
        std::vector<std::string> wanted;        // the topics the device must end up with
        std::vector<std::string> unwanted;      // topics whose messages must not be logged
    };
    // The third case starts with no stored topics, so they are built from the configured setting.
    // There lang 0 and region 0 give language-zh and region-us, while lang 1 in the other cases
    // goes with language-en.
    const std::vector<std::string> zhUs = {"language-zh", "region-us", "zh-us"};
    const Case cases[] = {
        {"client file missing, broker session gone",
         kUsTopics,
         1,
         0,
         std::nullopt,
         kUsTopics,
         {"es-other"}},
        {"client file corrupt, broker session gone",
         kUsTopics,
         1,
         0,
         std::string(R"({"subscribed": ["/topics/en-us")"),
         kUsTopics,
         {"es-other"}},
        {"config topics lost, client file from an earlier Spanish, Other",
         {},
         0,
         0,
         spanishOther,
         zhUs,
         {"language-es", "region-other", "es-other"}},
        {"client file with an extra topic",
         kUsTopics,
         1,
         0,
         std::string(R"({"subscribed": ["/topics/language-en", "/topics/region-us",
                         "/topics/en-us", "/topics/es-other"], "leaving": []})"),
         kUsTopics,
         {"es-other"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        // A new install each time: a new token, so a session of its own at the broker.
        std::filesystem::remove(data / "spherecast/push_token");
        std::filesystem::remove(data / "spherecast/push_topics.json");
        if (c.clientFile) {
            ASSERT_TRUE(
                engine::files::WriteText(data / "spherecast/push_topics.json", *c.clientFile));
        }
        WriteHostSettings(true);
        WriteConfig(c.configTopics, 2, c.lang, c.region);
        StartApp();
        NotificationInit();
        auto* client = static_cast<platform::DesktopPushClient*>(Services::PushService());
        ASSERT_NE(client, nullptr);
        // Waiting for settled() alone could end too soon, since a client that has not yet had its
        // token event may have nothing pending.
        ASSERT_TRUE(StepUntilReal([&] {
            return LogIndex("Received Registration Token") >= 0 && client->settled();
        })) << ::testing::PrintToString(log.Texts());

        std::vector<std::string> expected;
        for (const std::string& topic : c.wanted) expected.push_back("/topics/" + topic);
        EXPECT_EQ(client->subscriptions(), expected);
        EXPECT_EQ(StoredTopics(ReadConfig()), c.wanted);
        // The broker confirmed every topic left: the client's file keeps none of them.
        auto file = nlohmann::json::parse(
            engine::files::ReadText(data / "spherecast/push_topics.json").value(), nullptr, false);
        ASSERT_TRUE(file.is_object());
        EXPECT_EQ(file["subscribed"].get<std::vector<std::string>>(), expected);
        EXPECT_TRUE(file["leaving"].empty()) << file.dump();

        // Unwanted topics first, then the wanted ones, from one publisher (so in that order).
        sctest::MqttPublisher publisher(broker.port());
        // Each round has its own prefix, so the sender in round 3 for es-other reads r3-es-other.
        // A late message from an earlier round cannot be mistaken for one of this round.
        const std::string tag = "r" + std::to_string(round) + "-";
        for (const std::string& topic : c.unwanted)
            ASSERT_TRUE(publisher.Publish("test/topics/" + topic, "old", tag + topic));
        for (const std::string& topic : c.wanted)
            ASSERT_TRUE(publisher.Publish("test/topics/" + topic, "new", tag + topic));
        EXPECT_TRUE(StepUntilReal([&] {
            for (const std::string& topic : c.wanted)
                if (!log.Contains("Received a new message from: " + tag + topic)) return false;
            return true;
        }));
        // No further wait is needed to show absence: the unwanted messages were sent before the
        // wanted ones, so once those are logged, an unwanted one that was still delivered would
        // stand in the log already.
        for (const std::string& topic : c.unwanted)
            EXPECT_FALSE(log.Contains("Received a new message from: " + tag + topic)) << topic;

        // The next case starts its own application in a world of its own.
        world.reset();
        // The world goes first, then the notification state, and the new world is made after both,
        // so the next round does not start on top of the old application. The data folder is the
        // same one again, which is why the loop begins by deleting the client's files.
        Services::ResetNotification();
        world = std::make_unique<engine::World>();
        engine::Application::SetFolders(data / "spherecast", cache / "spherecast", assets.path());
        log.Clear();
    }
}

TEST_F(NotifyTest, RegionChangeMovesTheTopicsAndReportsAgain) {
    WriteHostSettings(true);
    WriteConfig({});
    StartApp();
    NotificationInit();
    const std::string uid = engine::Application::deviceUniqueIdentifier();
    ASSERT_TRUE(StepUntilReal([&] { return RegistrationOf(uid).has_value(); }));
    auto* client = static_cast<platform::DesktopPushClient*>(Services::PushService());
    ASSERT_TRUE(StepUntilReal([&] { return client->settled(); }));

    Services::Config::setRegion(Types::RegionType::Other);
    // The second report shows in the device's existing row, found under the same uid, as
    // reportCount going from 1 to 2.
    ASSERT_TRUE(StepUntilReal([&] {
        auto row = RegistrationOf(uid);
        return row && row->reportCount == 2;
    }));
    EXPECT_EQ(RegistrationOf(uid)->region, "other");
    EXPECT_EQ(StoredTopics(ReadConfig()),
              (std::vector<std::string>{"language-en", "region-other", "en-other"}));

    // On the broker: the old region's topics are gone, the new ones delivered.
    ASSERT_TRUE(StepUntilReal([&] { return client->settled(); }));
    sctest::MqttPublisher publisher(broker.port());
    ASSERT_TRUE(publisher.Publish("test/topics/region-us", "old", std::string("old-region")));
    ASSERT_TRUE(publisher.Publish("test/topics/en-us", "old", std::string("old-pair")));
    ASSERT_TRUE(publisher.Publish("test/topics/en-other", "new", std::string("new-pair")));
    ASSERT_TRUE(publisher.Publish("test/topics/region-other", "new", std::string("new-region")));
    ASSERT_TRUE(StepUntilReal([&] {
        return log.Contains("Received a new message from: new-pair") &&
               log.Contains("Received a new message from: new-region");
    }));
    EXPECT_FALSE(log.Contains("Received a new message from: old-region"));
    EXPECT_FALSE(log.Contains("Received a new message from: old-pair"));
}

TEST_F(NotifyTest, RegionChangeUnsubscribesTheOldTopicsThenSubscribesTheNewInOrder) {
    WriteHostSettings(true);
    WriteConfig({});
    // The app owns the client that the factory returns; this pointer just watches it and is valid
    // as long as the app keeps the client. The null client records the calls made to it, and the
    // test hands it a token itself.
    platform::NullPushClient* null = nullptr;
    StartApp([&null](const platform::PushSettings&) {
        auto client = std::make_unique<platform::NullPushClient>();
        null = client.get();
        return client;
    });
    NotificationInit();
    ASSERT_NE(null, nullptr);
    null->EmitToken("0123456789abcdef0123456789abcdef");
    // Three calls are the three subscriptions for the first token. Clearing them afterwards leaves
    // the list for the region change alone.
    ASSERT_TRUE(StepUntilReal([&] { return null->calls().size() == 3; }));
    null->ClearCalls();

    Services::Config::setRegion(Types::RegionType::Other);
    // No frame runs between setRegion and this check, so the six calls are made inside setRegion.
    // The order matters: language-en is in both the old and the new set, and if the subscribing
    // came first, the unsubscribe that followed would take it away again.
    EXPECT_EQ(null->calls(), (std::vector<std::string>{
                                 "unsubscribe /topics/language-en",
                                 "unsubscribe /topics/region-us",
                                 "unsubscribe /topics/en-us",
                                 "subscribe /topics/language-en",
                                 "subscribe /topics/region-other",
                                 "subscribe /topics/en-other",
                             }));
}

TEST_F(NotifyTest, AFailingOrMissingRegistrationAddressIsOnlyLogged) {
    struct Case {
        std::string address;
        std::string expected;  // start of the last line, or "" when nothing is sent
    };
    // The first address has nobody listening on its port and ends in a connection failure, logged
    // with True. The second reaches the running server at a path it does not serve, so an answer
    // does come and the line has False. In the third nothing is sent.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(sctest::FreeLoopbackPort()) + "/api/register",
         "Error downloading : True "},
        {server->BaseAddress() + "api/nowhere", "Error downloading : False "},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        WriteHostSettings(false, c.address);
        WriteConfig({});
        platform::NullPushClient* null = nullptr;
        StartApp([&null](const platform::PushSettings&) {
            auto client = std::make_unique<platform::NullPushClient>();
            null = client.get();
            return client;
        });
        NotificationInit();
        ASSERT_NE(null, nullptr);
        null->EmitToken("0123456789abcdef0123456789abcdef");
        ASSERT_TRUE(StepUntilReal([&] { return LogIndex("UserID:") >= 0; }));
        if (!c.expected.empty()) {
            EXPECT_TRUE(StepUntilReal([&] { return LogIndex(c.expected) >= 0; }));
        } else {
            // There is no line to wait for here, so a fixed 30 frames give a request sent by
            // mistake the time to show in the log.
            world->RunFrames(30);
            EXPECT_EQ(LogIndex("Error downloading"), -1);
            EXPECT_EQ(LogIndex("Success download"), -1);
        }
        EXPECT_TRUE(Registrations().empty());
        // The next case starts its own application in a world of its own.
        world.reset();
        Services::ResetNotification();
        world = std::make_unique<engine::World>();
        engine::Application::SetFolders(data / "spherecast", cache / "spherecast", assets.path());
        log.Clear();
    }
}

TEST_F(NotifyTest, ZoneOfUtcMinus0330ReportsMinus3) {
    // In a POSIX TZ string the offset counts west of UTC as positive, so 3:30 after the name means
    // UTC-03:30. Minus three and a half hours is cut to -3, not rounded down to -4. The zone is
    // set before the app starts so that the report is made under it.
    ZoneOverride zone("<-0330>3:30");
    WriteHostSettings(true);
    WriteConfig({});
    StartApp();
    NotificationInit();
    const std::string uid = engine::Application::deviceUniqueIdentifier();
    ASSERT_TRUE(StepUntilReal([&] { return RegistrationOf(uid).has_value(); }));
    EXPECT_EQ(RegistrationOf(uid)->timezone, -3);
}

TEST(NotificationTimeZone, WholeHoursTowardsZero) {
    struct Case {
        const char* zone;
        int hours;
    };
    // POSIX offsets have the opposite sign to the usual notation, so <+09>-9 is nine hours ahead
    // of UTC. The zones with part hours decide the rounding: 5:45 gives 5 and -9:30 gives -9,
    // where rounding down would give -10.
    const Case cases[] = {
        {"UTC0", 0},         {"<+09>-9", 9},      {"<-05>5", -5},      {"<+0530>-5:30", 5},
        {"<-0330>3:30", -3}, {"<+0545>-5:45", 5}, {"<-0930>9:30", -9}, {"<+14>-14", 14},
    };
    for (const Case& c : cases) {
        ZoneOverride zone(c.zone);
        EXPECT_EQ(Services::Notification::TimeZoneHours(std::time(nullptr)), c.hours) << c.zone;
    }
}

TEST(NotificationTopics, LanguageRegionAndPair) {
    EXPECT_EQ(Services::Notification::TopicsFor(Types::LanguageType::English,
                                                Types::RegionType::NorthAmerica),
              kUsTopics);
    EXPECT_EQ(
        Services::Notification::TopicsFor(Types::LanguageType::Spanish, Types::RegionType::Other),
        (std::vector<std::string>{"language-es", "region-other", "es-other"}));
    // None contributes no code, but the fixed parts and the hyphen stay, so the result still has
    // three entries and is not an empty list.
    EXPECT_EQ(Services::Notification::TopicsFor(Types::LanguageType::None, Types::RegionType::None),
              (std::vector<std::string>{"language-", "region-", "-"}));
}

TEST_F(NotifyTest, WithoutAPushServiceNothingIsSubscribedOrReported) {
    WriteHostSettings(false);
    WriteConfig({});
    StartApp();
    EXPECT_FALSE(Services::CheckGooglePlayService::supported());
    NotificationInit();
    // Initialize still ran (the notify state is enabled) but registered for nothing: neither a
    // token nor a region change leads anywhere.
    EXPECT_EQ(Services::Config::notifyEnabled(), Types::ActiveState::Enabled);
    Services::Config::setRegion(Types::RegionType::Other);
    // Nothing will happen that could be waited for, so 120 frames stand in as the time in which a
    // token or a report would have appeared.
    world->RunFrames(120);
    EXPECT_TRUE(Registrations().empty());
    EXPECT_TRUE(Services::Config::fcmTopics().empty());
    EXPECT_FALSE(log.ContainsPart("Received Registration Token"));
    EXPECT_FALSE(engine::files::PathExists(data / "spherecast/push_token"))
        << "no client connected";
}

}  // namespace
}  // namespace notifytest
