/*
 * Prepares the tutorial's surroundings for each test and drives its scene from outside. SetUp
 * paints tiny clips into the assets and installs the counting stage before it starts the root,
 * since both have to be in place by then. OpenScene then goes through the scene manager, and its
 * listener fills results, which the tests read to see how often the tutorial has ended. The
 * remaining helpers find the view, wait for it, press its buttons or damage a clip.
 */
#include "tutorial_fixture.h"

#include <filesystem>

#include "app/core/app_services.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/tutorial.h"
#include "app/ui/panels/panel.h"
#include "engine/core/files.h"
#include "engine/ui2d/event_system.h"
#include "engine/ui2d/rect_transform.h"
#include "tools/tutorial_clips.h"

namespace uitest {

void TutorialTest::SetUp() {
    demo::TutorialClipSettings small;
    small.width = 96;
    small.height = 34;
    small.frameCount = 6;
    demo::TutorialClipsReport made = demo::WriteTutorialClips(assets / "Tutorial", small, true);
    ASSERT_TRUE(made.ok) << made.error;
    Services::AppServices::Get().addStageManager = [](engine::GameObject& root) {
        root.AddComponent<CountingStage>();
    };
    ASSERT_NE(Start(), nullptr);
}

CountingStage* TutorialTest::Stage() const {
    return app ? app->gameObject().GetComponent<CountingStage>() : nullptr;
}

engine::GameObject* TutorialTest::OpenScene() {
    // An ASSERT that fails in here leaves just this callback; OpenScene itself carries on to the
    // wait below.
    Scene::SceneManager::ChangeScene("TutorialSMP", [this](Interface::IScene* scene) {
        ASSERT_NE(scene, nullptr);
        auto* controller = scene->gameObject().GetComponent<Scene::Tutorial>();
        ASSERT_NE(controller, nullptr);
        controller->LoadedInit();
        controller->setMenuAccess(true);
        if (auto* view = scene->gameObject().GetComponent<Interface::ITutorial>()) {
            view->AddEventListener(Types::TutorialEvent::Result, [this](const auto&) {
                results.push_back(static_cast<int>(world->frameCount()));
            });
        }
    });
    // EXPECT is used because GoogleTest's ASSERT macros cannot return from a function that has a
    // result.
    EXPECT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "TutorialSMP"; }, 2));
    return Scene::SceneManager::current();
}

UI::Tutorial* TutorialTest::TouchView() const {
    engine::GameObject* scene = Scene::SceneManager::current();
    return scene ? scene->GetComponent<UI::Tutorial>() : nullptr;
}

bool TutorialTest::WaitShown(UI::Tutorial& view, double seconds) {
    auto* panel = view.gameObject().GetComponent<UI::Panel>();
    return StepUntil([&] { return view.buttonEnabled() && panel && panel->alpha() >= 1.0f; },
                     seconds);
}

bool TutorialTest::Press(engine::Button* button) {
    if (!button) return false;
    // Touch reports the object that was hit, so a button covered by something else counts as not
    // pressed.
    return Touch(&button->gameObject()) == &button->gameObject();
}

void TutorialTest::SpoilClip(const std::string& name) {
    ASSERT_TRUE(engine::files::WriteText(ClipPath(name), "these bytes are no movie at all").ok());
}

void TutorialTest::RemoveClip(const std::string& name) {
    std::filesystem::remove(ClipPath(name));
}

}  // namespace uitest
