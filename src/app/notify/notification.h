#pragma once
// Push registration: subscribes the device to three topics made from the configured language and
// region ("language-{0}", "region-{0}", "{0}-{1}", each as "/topics/{0}"), subscribes again when
// they change, and reports the registration (device id, push token, language, region, time zone)
// to the content server's registration address. Incoming messages are only logged. Does
// nothing unless the play-services check found push messaging supported.
#include <ctime>
#include <string>
#include <vector>

#include "app/records/types.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/subject.h"

namespace platform {
struct PushMessage;
}

namespace Services {

class Notification : public engine::Component {
  public:
    // The provider name the reference server expects in `provider`.
    static constexpr const char* kProviderName = "mqtt";
    static constexpr const char* kTopicPath = "/topics/";

    // userID = the device identifier; notify state Enabled; InitializeFCM.
    void Initialize();
    // Registers for the push client's events and for language and region changes, when
    // supported.
    void InitializeFCM();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const platform::PushMessage& message);
    // Unsubscribes the stored topics, subscribes the current three, writes config.json and
    // reports.
    void RegisterTopics();
    void UpdateInfo();
    // Makes the push client's subscriptions exactly the topics of config.json: subscribes the
    // missing ones and unsubscribes every other topic the client still holds (kept from an
    // earlier run or a broker session). config.json is the one record of what is wanted.
    void FollowStoredTopics();
    engine::Routine SendRegistration();

    // "language-{0}", "region-{0}", "{0}-{1}" for the codes of the language and region.
    static std::vector<std::string> TopicsFor(Types::LanguageType language,
                                              Types::RegionType region);
    // Whole hours of the local time zone's offset from UTC at the given moment, the fraction
    // dropped towards zero (+5:30 gives 5, -3:30 gives -3).
    static int TimeZoneHours(std::time_t now);

    const std::string& userID() const { return _userID; }
    const std::string& providerName() const { return _providerName; }
    const std::string& registrationID() const { return _registrationID; }

  private:
    std::string _userID;
    std::string _providerName = kProviderName;
    std::string _registrationID;
    engine::Subscription _languageSub;
    engine::Subscription _regionSub;
};

}  // namespace Services
