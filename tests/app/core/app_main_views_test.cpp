// What the root does with the first loading view and the templates, and what the root object
// carries from the start.
#include "app/core/interfaces/first_loading_interface.h"
#include "app/core/interfaces/stage_manager_interface.h"
#include "app/core/prefab_loader.h"
#include "app/core/system_utils.h"
#include "app_main_fixture.h"
#include "engine/core/templates.h"

namespace coretest {
namespace {

// A loading view that records how the root drives it.
class RecordingLoadingView : public Services::EventDispatcher<UI::EventType>,
                             public Interface::IFirstLoading {
  public:
    void StartLoading() override { ++starts; }
    // Both bases declare this method. Forwarding to the dispatcher registers the root's listeners
    // there, which is what lets the tests count them and fire events at them.
    void AddEventListener(UI::EventType type, EventHandler callback) override {
        EventDispatcher::AddEventListener(type, std::move(callback));
    }
    void setInitReady(bool ready) override { _ready = ready; }
    bool initReady() const override { return _ready; }
    int starts = 0;

  private:
    bool _ready = false;
};

// The view is handed to the root before the catalogue answer, because the root starts it on the
// way to startLoading() becoming true. The test then fires the view's two events by hand: Complete
// must change nothing, Finish must destroy the object.
TEST_F(AppMainTest, FirstLoadingViewIsStartedAndDestroyedWhenItFinishes) {
    InstallHooks();
    Build();
    engine::GameObject* viewObject = world->CreateObject("FirstLoading");
    auto* view = viewObject->AddComponent<RecordingLoadingView>();
    app->firstLoading = viewObject;
    Answer(Types::LoadState::Success);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    EXPECT_EQ(view->starts, 1);
    EXPECT_EQ(view->ListenerCount(UI::EventType::Complete), 1u);
    EXPECT_EQ(view->ListenerCount(UI::EventType::Finish), 1u);
    EXPECT_FALSE(log.Contains("first loading is null"));

    EXPECT_TRUE(view->DispatchEvent(UI::EventType::Complete).ok());
    // A frame passes before the check, so a removal put off to the end of the frame would show
    // here as well.
    Frames(1);
    EXPECT_TRUE(app->firstLoading) << "Complete leaves the view alone";
    EXPECT_TRUE(view->DispatchEvent(UI::EventType::Finish).ok());
    Frames(1);
    // The test never clears this itself; it reads as empty once the view is gone, and the search
    // by name confirms that the object has left the world.
    EXPECT_FALSE(app->firstLoading);
    EXPECT_EQ(world->FindObject("FirstLoading", true), nullptr);
}

TEST_F(AppMainTest, RootCarriesTimersAndLoadsTemplatesOnceStarted) {
    // Registered under the path TemplatePath makes from the short name, the one
    // LoadPrefab("Dialog") must arrive at. The object is deliberately called something else, so
    // the name check below shows that loading renames it to "Dialog".
    engine::Templates::Register(Services::TemplatePath("Dialog"),
                                [](engine::World& w) { return w.CreateObject("dialog-root"); });
    InstallHooks();
    Build();
    EXPECT_EQ(app->LoadPrefab("Dialog"), nullptr) << "no template loader before StartLoading";
    bool fired = false;
    // Set before the catalogue is answered, so it shows that timers work without waiting for
    // StartLoading. A delay of 0 still needs frames to run, which the StepUntil below supplies.
    Services::SystemUtils::SetTimeout(0, [&] { fired = true; });
    Answer(Types::LoadState::Success);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    EXPECT_TRUE(fired);
    engine::GameObject* dialog = app->LoadPrefab("Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), "Dialog");
    engine::GameObject* loaded = nullptr;
    // The result comes through the callback, so frames are stepped until it has arrived.
    app->LoadPrefabAsync("Dialog", [&](engine::GameObject* obj) { loaded = obj; });
    ASSERT_TRUE(StepUntil([&] { return loaded != nullptr; }, 1));
    EXPECT_TRUE(app->gameObject().surviveSceneChange());
}

// A stage that does nothing. It is both a component, so it can sit on the root object, and an
// IStageManager, so the root can find it there.
class RecordingStage : public engine::Component, public Interface::IStageManager {
  public:
    void SetLight(bool) override {}
    bool loaded() const override { return false; }
    engine::Vec3 cameraPos() const override { return {}; }
};

TEST_F(AppMainTest, StageManagerIsTheOneOnTheRootObject) {
    InstallHooks();
    RecordingStage* added = nullptr;
    // Replaces the recording hook, so it has to come after InstallHooks, which would overwrite it,
    // and before the answer that makes the root call it.
    Services::AppServices::Get().addStageManager = [&](engine::GameObject& root) {
        added = root.AddComponent<RecordingStage>();
    };
    Build();
    // Null is the expected answer while the root object carries no stage, not an error.
    EXPECT_EQ(Services::AppMain::StageManager(), nullptr) << "added by StartLoading";
    Answer(Types::LoadState::Success);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    ASSERT_NE(added, nullptr);
    // Exactly the component the hook added, whether asked through the class or through the root.
    EXPECT_EQ(Services::AppMain::StageManager(), added);
    EXPECT_EQ(app->StageManager(), added);
}

// A second AppMain in the same world, on an object of its own, must not take over as Origin, which
// keeps pointing to the root built first.
TEST_F(AppMainTest, OnlyTheFirstRootIsOrigin) {
    InstallHooks();
    Build();
    engine::GameObject* second = world->CreateObject("second");
    auto* other = second->AddComponent<Services::AppMain>();
    EXPECT_NE(Services::AppMain::Origin(), other);
    EXPECT_EQ(Services::AppMain::Origin(), app);
}

}  // namespace
}  // namespace coretest
