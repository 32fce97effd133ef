// Keeping the screen awake is harmless headless and sets the engine's sleep time-out to never.
#include "platform/screen/screen.h"

#include "engine/core/application.h"
#include "support/test_support.h"

class ScreenTest : public sctest::WorldTest {};

TEST_F(ScreenTest, KeepAwakeHeadlessSetsNeverSleep) {
    engine::Application::setHeadless(true);
    engine::Application::setSleepTimeout(30);
    platform::Screen::KeepAwake();
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep);
}
