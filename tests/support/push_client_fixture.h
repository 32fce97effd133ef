#pragma once
// A world fixture for push client tests: what the client handed the application (tokens and
// messages) and a step loop bounded by wall-clock time, since a broker works in real time while
// frames are not paced to it (the client keeps frames paced only while it waits on the broker).
#include <functional>
#include <string>
#include <vector>

#include "platform/push/push_client.h"
#include "support/test_support.h"

namespace sctest {

class PushClientTest : public WorldTest {
  protected:
    // Records client's tokens and messages in tokens and messages.
    void Listen(platform::PushClient& client);
    // Steps frames with a little real time in between until pred holds or seconds of wall-clock
    // time pass.
    bool StepUntilReal(const std::function<bool()>& pred, double seconds);
    // Whether a message with this payload arrived.
    bool Received(const std::string& data) const;

    std::vector<std::string> tokens;
    std::vector<platform::PushMessage> messages;
};

}  // namespace sctest
