/*
 * Builds the application root in the test's world, steps it until startLoading() reports true, and
 * turns taps into event-system clicks. Start() has to run first, since it sets app; it records a
 * failure and returns null when no AppMain was built.
 */
#include "root_fixture.h"

#include <filesystem>

#include "app/core/scenes/scene_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/dialogs/vr_frameless_text.h"
#include "engine/core/application.h"
#include "engine/ui2d/event_system.h"
#include "engine/ui2d/rect_transform.h"
#include "engine/ui2d/screen.h"

namespace uitest {

RootTest::RootTest() = default;

RootTest::~RootTest() {
    // Members are destroyed after this body, so the application goes while its temporary folders
    // still exist.
    world.reset();
    world = std::make_unique<engine::World>();
}

Services::AppMain* RootTest::Start() {
    Services::BootstrapOptions options;
    engine::GameObject* root = Services::BuildApplication(*world, options);
    app = root ? root->GetComponent<Services::AppMain>() : nullptr;
    EXPECT_NE(app, nullptr);
    if (!app) return nullptr;
    EXPECT_TRUE(StepUntil([&] { return app->startLoading(); }, 5));
    return app;
}

engine::GameObject* RootTest::Touch(engine::GameObject* target) {
    auto* rt = target ? target->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return nullptr;
    return engine::EventSystem::ClickAt(*world, rt->ScreenRect().center());
}

}  // namespace uitest
