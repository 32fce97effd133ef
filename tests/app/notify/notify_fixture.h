#pragma once
// The push registration as the executable runs it: the root built by BuildApplication in real
// temporary folders, the MQTT push client against a real Mosquitto broker, and the reference
// content server in-process storing registration reports in its SQLite file.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/notify/notification_services.h"
#include "support/app_folders.h"
#include "support/mosquitto_broker.h"
#include "support/test_support.h"

namespace server {
class ContentServer;
}

namespace notifytest {

// One row of the server's registrations table.
struct Registration {
    std::string uid, provider, rid, lang, region;
    std::optional<int> timezone;
    int reportCount = 0;
};

class NotifyTest : public sctest::WorldTest {
  protected:
    NotifyTest();
    ~NotifyTest() override;

    // host_settings.json naming the server and, when withBroker, the test broker; a given
    // registerAddress replaces the server's registration address.
    void WriteHostSettings(bool withBroker,
                           const std::optional<std::string>& registerAddress = std::nullopt);
    // A config.json with English, North America (or the given language and region numbers), a
    // lens, the notify state and these topics.
    void WriteConfig(const std::vector<std::string>& topics, int notifyState = 2, int lang = 1,
                     int region = 0);
    // Builds the root with the given push client factory (the MQTT client by default) and runs
    // it until the application has started (the service check has answered).
    void StartApp(Services::PushClientFactory factory = nullptr);
    // AppMain.NotificationInit, as the start scene or the wizard calls it.
    void NotificationInit();

    // Steps frames with a little real time in between, until pred holds or seconds pass.
    bool StepUntilReal(const std::function<bool()>& pred, double seconds = 15);

    std::vector<Registration> Registrations() const;
    std::optional<Registration> RegistrationOf(const std::string& uid) const;
    std::string ReadConfig() const;
    std::string ReadToken() const;
    // Index of the first log line that starts with text, or -1.
    int LogIndex(const std::string& text) const;

    sctest::TempDir data, cache, assets, content;
    sctest::AppFolders folders{data, cache, assets, {"spherecast"}};
    sctest::MosquittoBroker broker;
    std::unique_ptr<server::ContentServer> server;
    std::string hostSettings;
};

}  // namespace notifytest
