// The script's `tap X Y` reaches the touch-mode 2D screens: run by the real script runner between
// the frames of the real front ends (the window and the headless one), it presses and releases
// the engine's pointer at X, Y (pixels from the lower left) like the window's left mouse button,
// so a 2D button there is clicked once, and the head-mounted touch pad gets its tap too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/canvas.h"
#include "engine/ui2d/event_system.h"
#include "engine/ui2d/graphic.h"
#include "engine/ui2d/input.h"
#include "engine/ui2d/pointer_input_module.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/ui2d/screen.h"
#include "engine/vr/vr_display.h"
#include "main/headless_frontend.h"
#include "main/script_commands.h"
#include "main/script_parser.h"
#include "main/script_runner.h"
#include "platform/touch_pad/touch_pad.h"
#include "platform/vr/vr_layer.h"
#include "support/test_support.h"
#include "window_test_support.h"

namespace {

using namespace engine;

class TapCommand : public sctest::WorldTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        if (std::string(GetParam()) == "window") {
            std::string reason;
            frontend = windowtest::SharedFrontend(reason);
            if (!frontend) GTEST_SKIP() << "no display for the window: " << reason;
        } else {
            headless = std::make_unique<HeadlessFrontend>();
            frontend = headless.get();
        }
        GameObject* canvas = world->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* es = world->CreateObject("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<PointerInputModule>();
        MakeButton(canvas, "Target", {300, 200});
        MakeButton(canvas, "Other", {900, 500});
        world->Step();
    }

    void MakeButton(GameObject* canvas, const std::string& name, Vec2 centre) {
        GameObject* obj = world->CreateObject(name, &canvas->transform());
        auto* rt = obj->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = {200, 100};
        obj->AddComponent<Image>();
        obj->AddComponent<Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
    }

    // Runs the script as the executable does: the runner before each frame of the front end.
    // Counts the frames in which the touch pad reported a press.
    void Run(const std::string& text) {
        auto script = ParseScript(text, "tap.txt");
        ASSERT_TRUE(script.ok()) << script.error();
        AppOptions options;
        ScriptContext context(*world, options, frontend);
        ScriptRunner runner(std::move(script.value()), context);
        for (int i = 0; i < 600; ++i) {
            if (runner.Advance() != ScriptRunner::State::Running) break;
            ASSERT_TRUE(frontend->Frame(*world));
            padPresses += platform::TouchPad::GetButtonDown() ? 1 : 0;
            pointerPresses += Input::GetMouseButtonDown(0) ? 1 : 0;
            pointerReleases += Input::GetMouseButtonUp(0) ? 1 : 0;
        }
        ASSERT_EQ(runner.state(), ScriptRunner::State::Finished) << runner.failure();
    }

    Frontend* frontend = nullptr;
    std::unique_ptr<HeadlessFrontend> headless;
    std::vector<std::string> clicks;
    int padPresses = 0, pointerPresses = 0, pointerReleases = 0;
};

TEST_P(TapCommand, ClicksTheButtonAtThePointOnceAndTapsTheTouchPad) {
    // The wait keeps frames running after the tap: a press must not be seen again later.
    Run("tap 330 180\nwait 0.5\n");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Target"}));
    EXPECT_EQ(pointerPresses, 1);
    EXPECT_EQ(pointerReleases, 1);
    EXPECT_EQ(padPresses, 1);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the pointer is still held after the tap";
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 330);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 180);
}

TEST_P(TapCommand, TapsInARowClickWhatEachLandsOnAndNothingBesideTheButtons) {
    Run("tap 900 500\ntap 600 650\ntap 300 200\n");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Other", "Target"}));
    EXPECT_EQ(pointerPresses, 3);
    EXPECT_EQ(padPresses, 3);
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, TapCommand, ::testing::Values("headless", "window"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
