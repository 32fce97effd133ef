/*
 * Collects what a push client delivers through its callbacks in the fixture's vectors, and steps
 * the world until a condition on them, or any other, holds.
 */
#include "support/push_client_fixture.h"

#include <chrono>
#include <thread>

namespace sctest {

void PushClientTest::Listen(platform::PushClient& client) {
    // Both callbacks capture this fixture, so the client must not deliver anything after it is
    // gone.
    client.SetTokenReceived([this](const std::string& token) { tokens.push_back(token); });
    client.SetMessageReceived(
        [this](const platform::PushMessage& message) { messages.push_back(message); });
}

bool PushClientTest::StepUntilReal(const std::function<bool()>& pred, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        world->Step();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last step and check catch what arrived during the final sleep.
    world->Step();
    return pred();
}

bool PushClientTest::Received(const std::string& data) const {
    for (const platform::PushMessage& message : messages)
        if (message.data == data) return true;
    return false;
}

}  // namespace sctest
