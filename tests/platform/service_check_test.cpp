// The desktop play-services check: answers through the listener on the main thread, on a later
// frame, success only when a push service is configured.
#include "platform/service_check/google_service.h"
#include "support/test_support.h"

namespace {

class ServiceCheckTest : public sctest::WorldTest {
  protected:
    platform::DialogResultListener Listener() {
        return {[this] { ++successes; }, [this] { ++cancels; }};
    }
    int successes = 0;
    int cancels = 0;
};

TEST_F(ServiceCheckTest, WithoutPushServiceAnswersCancelOnNextFrame) {
    EXPECT_FALSE(platform::GoogleService::CheckVersion(true, Listener()));
    // Never at once: the caller is still in the middle of its own work.
    EXPECT_EQ(cancels, 0);
    Frames(1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(log.Contains("push service is not configured for this install"));
    Frames(3);
    EXPECT_EQ(cancels, 1) << "exactly one answer per check";
}

TEST_F(ServiceCheckTest, ConfiguredPushServiceAnswersSuccess) {
    platform::GoogleService::SetPushConfiguredProbe([] { return true; });
    EXPECT_TRUE(platform::GoogleService::CheckVersion(false, Listener()));
    Frames(1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(cancels, 0);
}

TEST_F(ServiceCheckTest, WithoutDialogARefusalIsNotExplained) {
    platform::GoogleService::SetPushConfiguredProbe([] { return false; });
    EXPECT_FALSE(platform::GoogleService::CheckVersion(false, Listener()));
    Frames(1);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(log.ContainsPart("not configured"));
}

}  // namespace
