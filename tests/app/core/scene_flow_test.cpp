// The scene flow: the scene manager, the start scene and the wizard, tutorial and settings
// controllers, driven through the real root with small test views under the scene names.
#include <gtest/gtest.h>

#include <map>

#include "app/camera/camera_base.h"
#include "app/core/interfaces/first_loading_interface.h"
#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/interfaces/setting_menu_interface.h"
#include "app/core/interfaces/setting_wizard_interface.h"
#include "app/core/interfaces/stage_manager_interface.h"
#include "app/core/interfaces/tutorial_interface.h"
#include "app/core/prefab_loader.h"
#include "app/core/scenes/initializer.h"
#include "app/core/scenes/scene_manager.h"
#include "app/core/scenes/setting_menu.h"
#include "app/core/scenes/tutorial.h"
#include "app/core/scenes/wizard.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "app_main_fixture.h"
#include "engine/core/templates.h"
#include "platform/vr/vr_layer.h"

namespace coretest {
namespace {

using Scene::SceneManager;

// The views are created by template functions and have no link to the fixture, so they write
// through this pointer. The fixture sets it and clears it again; while it is null, notes are
// dropped.
std::vector<std::string>* g_calls = nullptr;  // what the test views saw, in order

void Note(const std::string& s) {
    if (g_calls) g_calls->push_back(s);
}

class FakeStage : public engine::Component, public Interface::IStageManager {
  public:
    void SetLight(bool light) override { Note(light ? "light on" : "light off"); }
    bool loaded() const override { return isLoaded; }
    // The point the camera has to reach. The start scene test expects it to begin at (1, 2, -2),
    // which is 5 short on z, and to end here.
    engine::Vec3 cameraPos() const override { return {1, 2, 3}; }
    bool isLoaded = false;
};

class FakeFirstLoading : public Services::EventDispatcher<UI::EventType>,
                         public Interface::IFirstLoading {
  public:
    void StartLoading() override { Note("loading start"); }
    // The interface and the dispatcher both declare this method, so the override passes the call
    // on. The base name must be spelled out, or the method would call itself without end.
    void AddEventListener(UI::EventType t, EventHandler h) override {
        EventDispatcher::AddEventListener(t, std::move(h));
    }
    // Only stores the flag. The start scene sets it once the stage is loaded, and tests read it to
    // see that moment.
    void setInitReady(bool r) override { ready = r; }
    bool initReady() const override { return ready; }
    bool ready = false;
};

template <class I, class E>
class FakeView : public Services::EventDispatcher<E>, public I {
  public:
    using Handler = typename Services::EventDispatcher<E>::Delegate;
    void AddEventListener(E t, Handler h) override {
        Services::EventDispatcher<E>::AddEventListener(t, std::move(h));
    }
    void RemoveEventListener(E t, const Handler& h) override {
        Services::EventDispatcher<E>::RemoveEventListener(t, h);
    }
    // Answers the interface's request with the component's own object. As with the listeners, the
    // qualified name keeps this from calling itself.
    engine::GameObject& gameObject() const override { return engine::Component::gameObject(); }
};
using WizardView = FakeView<Interface::ISettingWizard, UI::EventType>;
using MenuView = FakeView<Interface::ISettingMenu, UI::EventType>;
class TutorialView : public FakeView<Interface::ITutorial, Types::TutorialEvent> {
  public:
    void StartTutorial() override { Note("tutorial start"); }
};

class FakeMenu : public engine::Component, public Interface::IScene, public Interface::IMovieMenu {
  public:
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    // Leaves the choice to the real EnterMovieMenu, which turns the entry into one of the three
    // start calls below. The note that appears in calls therefore shows how the entry was
    // understood.
    void Enter(const Interface::SceneEntry& entry) override {
        Interface::EnterMovieMenu(*this, entry);
    }
    void StartOpeningMode() override { Note("opening"); }
    void StartReturnFromMenu(bool reload) override { Note(reload ? "return reload" : "return"); }
    void StartReturnFromPlayer() override { Note("return from player"); }
};

const char* const kNames[] = {"Initializer", "MovieMenu",   "SettingWizard",
                              "TutorialSMP", "SettingMenu", "MoviePlayer"};

// Registers a small template under each scene name, so that the real scene manager and controllers
// run against views that only take notes. A test normally calls StartUp, then EnterStage, then
// steps frames until the expected scene is current.
class SceneFlowTest : public AppMainTest {
  protected:
    SceneFlowTest() {
        g_calls = &calls;
        engine::Templates::Register(Services::TemplatePath("MovieMenu"), [](engine::World& w) {
            auto* o = w.CreateObject("MovieMenu");
            o->AddComponent<FakeMenu>();
            return o;
        });
        engine::Templates::Register(Services::TemplatePath("SettingWizard"), [](engine::World& w) {
            auto* o = w.CreateObject("SettingWizard");
            o->AddComponent<Scene::Wizard>();
            // The view sits on a child here, unlike in the tutorial and settings templates, so the
            // controller and the tests have to find it below the scene's root.
            w.CreateObject("WizardView", &o->transform())->AddComponent<WizardView>();
            return o;
        });
        engine::Templates::Register(Services::TemplatePath("TutorialSMP"), [](engine::World& w) {
            auto* o = w.CreateObject("TutorialSMP");
            o->AddComponent<Scene::Tutorial>();
            o->AddComponent<TutorialView>();
            return o;
        });
        engine::Templates::Register(Services::TemplatePath("SettingMenu"), [](engine::World& w) {
            auto* o = w.CreateObject("SettingMenu");
            o->AddComponent<Scene::SettingMenu>();
            o->AddComponent<MenuView>();
            return o;
        });
        engine::Templates::Register(Services::TemplatePath("MoviePlayer"), [](engine::World& w) {
            // The object is named differently from its template, which lets a test see that the
            // scene's name comes from the template.
            return w.CreateObject("NoController");  // a template without IScene
        });
    }
    // The list is a member and goes right after this body, before the base fixture is torn down.
    // Scenes destroyed after that may still call Note, which must then find null and not a dead
    // list.
    ~SceneFlowTest() override { g_calls = nullptr; }

    // Runs the start-up to the start scene with a stage that is not loaded yet.
    void StartUp() {
        // Hooks come before Build, since the root calls them while it is being built, and the
        // three set below come after InstallHooks so that they are the ones that stand.
        InstallHooks();
        auto& s = Services::AppServices::Get();
        s.addStageManager = [this](engine::GameObject& root) {
            stage = root.AddComponent<FakeStage>();
        };
        s.addSceneManager = [](engine::GameObject& root) { root.AddComponent<SceneManager>(); };
        s.notificationInit = [](engine::GameObject&) { Note("notify"); };
        ASSERT_NE(Build(), nullptr);
        engine::GameObject* view = world->CreateObject("FirstLoading");
        // The view exists before the first scene and is used after it, so scene changes must leave
        // it alone.
        view->setSurviveSceneChange(true);
        loading = view->AddComponent<FakeFirstLoading>();
        app->firstLoading = view;
        // The start-up waits for this answer; only then does the start scene arrive. A failed
        // assertion here ends StartUp alone, not the test that called it.
        Answer(Types::LoadState::Success);
        ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "Initializer"; }, 2));
    }

    // The stage arrives, the loading view finishes, the camera glides in.
    void EnterStage() {
        // The start scene notices the flag on its own, and one frame is enough for it to report
        // ready. Finish is sent only after that and starts the camera's glide, which the caller
        // still has to step through.
        stage->isLoaded = true;
        Frames(1);
        ASSERT_TRUE(loading->ready);
        loading->DispatchEvent(UI::EventType::Finish);
    }

    // Fills in every setting the start scene asks for. The notify state is left to the caller,
    // because None counts as not yet chosen and sends the user to the wizard.
    void CompleteConfig(Types::ActiveState notify) {
        Services::Config::setLanguage(Types::LanguageType::English);
        Services::Config::setRegion(Types::RegionType::Other);
        Services::Config::setLens(Types::LensType::Multi);
        Services::Config::setNotifyEnabled(notify);
    }

    // Searches the children too, so it finds a view on the scene's root or below it. Between two
    // scenes there is no current object and the result is null.
    template <class T>
    T* Current() {
        engine::GameObject* c = SceneManager::current();
        return c ? c->GetComponentInChildren<T>() : nullptr;
    }

    std::vector<std::string> calls;
    FakeStage* stage = nullptr;
    FakeFirstLoading* loading = nullptr;
};

// StartUp is not called, so there is no manager. The request is dropped, not kept for later: no
// scene comes and the callback is never run.
TEST_F(SceneFlowTest, ChangeSceneBeforeTheManagerIsEnabledDoesNothing) {
    SceneManager::ChangeScene("MovieMenu", [](Interface::IScene*) { Note("arrived"); });
    Frames(5);
    EXPECT_EQ(SceneManager::current(), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SceneFlowTest, StartScenePlacesTheCameraThenGlidesIntoTheStage) {
    StartUp();
    EXPECT_TRUE(log.Contains("initializer"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "light off"), calls.end());
    auto* rig = app->cameraSet->GetComponent<CameraSet::CameraBase>();
    EXPECT_FALSE(rig->cursorEnabled());
    // The stage is not loaded yet. However many frames pass, the loading view must not be told
    // that it may finish.
    Frames(10);
    EXPECT_FALSE(loading->ready) << "waits for the stage";

    stage->isLoaded = true;
    Frames(1);
    EXPECT_TRUE(loading->ready);
    EXPECT_NEAR(glm::length(rig->position() - engine::Vec3(1, 2, -2)), 0, 1e-4);
    loading->DispatchEvent(UI::EventType::Finish);
    // The glide goes from z = -2 to z = 3, so its middle is -2 + 5 / 2 = 0.5. Easing is symmetric,
    // so half the time still means half the way; the tolerance allows for a few frames of offset.
    Frames(90);
    const engine::Vec3 mid = rig->position();
    EXPECT_NEAR(mid.z, 0.5f, 0.2f) << "half way at half time (ease-in-out)";
    // Makes 185 frames in all, a little more than twice the 90 of the first half, so the glide is
    // over and the camera must sit exactly on the stage's point.
    Frames(95);
    EXPECT_NEAR(glm::length(rig->position() - engine::Vec3(1, 2, 3)), 0, 1e-4);
}

// No setting is filled in, so the start scene chooses the wizard. Each Result event moves the flow
// one scene on, and the exact list of notes below also proves that nothing started twice.
TEST_F(SceneFlowTest, FirstRunGoesThroughWizardAndTutorialToTheOpening) {
    StartUp();
    EnterStage();
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "SettingWizard"; }, 5));
    auto* view = Current<WizardView>();
    ASSERT_NE(view, nullptr);
    view->DispatchEvent(UI::EventType::Result);
    EXPECT_TRUE(log.Contains("Result"));
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "TutorialSMP"; }, 1));
    EXPECT_EQ(world->FindObject("SettingWizard"), nullptr);
    Current<TutorialView>()->DispatchEvent(Types::TutorialEvent::Result);
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "MovieMenu"; }, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"loading start", "light off", "notify",
                                               "tutorial start", "opening"}));
    EXPECT_EQ(world->FindObject("TutorialSMP"), nullptr) << "one scene at a time";
}

TEST_F(SceneFlowTest, CompleteConfigurationOpensTheMenuAtOnce) {
    StartUp();
    CompleteConfig(Types::ActiveState::Enabled);
    // Replaces the English set a line above, so the configured language differs from the "en"
    // given to the texts below. Ending on "es" can then only come from the start scene.
    Services::Config::setLanguage(Types::LanguageType::Spanish);
    ASSERT_NE(Services::LangManager::Origin(), nullptr);
    Services::LangManager::Origin()->SetLanguage("en");  // the start scene must switch it back
    EnterStage();
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "MovieMenu"; }, 5));
    EXPECT_EQ(calls.back(), "opening");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "notify"), calls.end());
    EXPECT_EQ(Services::LangManager::Origin()->lang(), "es")
        << "the texts follow the configured language";
}

TEST_F(SceneFlowTest, OnlyTheNotifyStateMissingShowsTheWizardAgain) {
    StartUp();
    // The same settings with Enabled lead straight to the menu, so the missing notify state alone
    // makes the difference.
    CompleteConfig(Types::ActiveState::None);
    EnterStage();
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "SettingWizard"; }, 5));
}

// Each way into the menu starts what it should, once, before the callback sees the scene.
TEST_F(SceneFlowTest, TheWayASceneIsEnteredDecidesWhatItStarts) {
    StartUp();
    CompleteConfig(Types::ActiveState::Enabled);
    EnterStage();
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "MovieMenu"; }, 5));
    using Way = Interface::SceneEntry::Way;
    // Each row pairs an entry with the notes it must produce. The second member of an entry is the
    // reload flag: with FromMenu it turns "return" into "return reload". Direct starts nothing, so
    // only the callback is noted.
    const struct {
        Interface::SceneEntry entry;
        std::vector<std::string> calls;
    } cases[] = {
        {{Way::Direct}, {"arrived"}},
        {{Way::Opening}, {"opening", "arrived"}},
        {{Way::FromMenu}, {"return", "arrived"}},
        {{Way::FromMenu, true}, {"return reload", "arrived"}},
        {{Way::FromPlayer}, {"return from player", "arrived"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        bool arrived = false;
        // The menu is already the current scene when the next case asks for it, so its name cannot
        // show the arrival. The flag set by the callback can.
        SceneManager::ChangeScene("MovieMenu", c.entry, [&arrived](Interface::IScene*) {
            Note("arrived");
            arrived = true;
        });
        ASSERT_TRUE(StepUntil([&] { return arrived; }, 1));
        // Two more frames would bring out a start that comes late or a second time.
        Frames(2);
        EXPECT_EQ(calls, c.calls) << "way " << static_cast<int>(c.entry.way);
    }
}

TEST_F(SceneFlowTest, TutorialFromTheMenuAndSettingsReturnToTheMenu) {
    StartUp();
    CompleteConfig(Types::ActiveState::Enabled);
    EnterStage();
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "MovieMenu"; }, 5));
    calls.clear();

    // Tutorial opened from the menu: it starts as it arrives and knows to return.
    SceneManager::ChangeScene("TutorialSMP", {Interface::SceneEntry::Way::FromMenu});
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "TutorialSMP"; }, 1));
    Current<TutorialView>()->DispatchEvent(Types::TutorialEvent::Result);
    ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "MovieMenu"; }, 1));
    // On a first run the same Result event led to "opening". Here the tutorial was entered from
    // the menu, so it ends in a return.
    EXPECT_EQ(calls, (std::vector<std::string>{"tutorial start", "return"}));

    // Settings left unchanged, then with a new region.
    for (bool change : {false, true}) {
        // The unchanged pass has to come first: the region is still Other there. The second pass
        // changes it to NorthAmerica, and the setting stays changed afterwards.
        calls.clear();
        SceneManager::ChangeScene("SettingMenu");
        ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "SettingMenu"; }, 1));
        // Set while the settings scene is open and before Result, the way a user would do it. The
        // controller compares with what was there before and asks the menu to reload.
        if (change) Services::Config::setRegion(Types::RegionType::NorthAmerica);
        Current<MenuView>()->DispatchEvent(UI::EventType::Result);
        ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "MovieMenu"; }, 1));
        EXPECT_EQ(calls, (std::vector<std::string>{change ? "return reload" : "return"}));
    }
}

TEST_F(SceneFlowTest, TemplateWithoutControllerIsShownWithNoController) {
    StartUp();
    bool called = false;
    // A made-up non-null address that is never read through; null afterwards proves that the
    // callback was handed null.
    Interface::IScene* got = reinterpret_cast<Interface::IScene*>(1);
    SceneManager::ChangeScene("MoviePlayer", [&](Interface::IScene* s) {
        called = true;
        got = s;
    });
    ASSERT_TRUE(StepUntil([&] { return called; }, 1));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(log.Contains("not add component"));
    // The root was created as "NoController", yet the scene goes by the template's name. A missing
    // controller does not stop the change: the old scene is gone as well.
    EXPECT_EQ(SceneManager::currentName(), "MoviePlayer");
    EXPECT_EQ(world->FindObject("Initializer"), nullptr);
}

TEST_F(SceneFlowTest, AChangeAskedForDuringALoadLeavesOnlyTheNewestScene) {
    StartUp();
    // Neither request has finished loading when the next line asks for another scene. The older
    // one must not appear later beside the newer.
    SceneManager::ChangeScene("SettingMenu");
    SceneManager::ChangeScene("MovieMenu");
    Frames(5);
    EXPECT_EQ(SceneManager::currentName(), "MovieMenu");
    EXPECT_EQ(world->FindObject("SettingMenu"), nullptr);
}

// ---- scene changes from inside the frame: entry before Start, changes from event handlers ----

enum class PadEvent { Press = 0 };
// A long-lived dispatcher, as the rig and the stage buttons are.
class Pad : public Services::EventDispatcher<PadEvent> {};

// A scene controller that listens to the pad and records its own life.
class ProbeScene : public engine::Component, public Interface::IScene {
  public:
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    using Handler = Pad::Delegate;
    // Static because the probes are made by a template function, so a test has no instance to set
    // it on before the scene arrives. The fixture's destructor puts it back.
    static inline bool removeOnDisable = false;
    // Kept outside the probe, so that the count can still be read after the probe is destroyed.
    static inline std::map<std::string, int> frames;  // Update calls by scene name

    // Two handlers with one receiver: when the first changes the scene, the absence of a call to
    // the second shows that the old scene is skipped.
    Handler First() { return Handler::Bind(this, &ProbeScene::OnFirst); }
    Handler Second() { return Handler::Bind(this, &ProbeScene::OnSecond); }
    std::function<void()> onFirst;
    int updates = 0;

  protected:
    void Awake() override { Note(Component::gameObject().name() + " awake"); }
    void OnEnable() override {
        // A test without a pad is allowed; the probe then listens to nothing.
        if (Pad* pad = FindPad()) {
            pad->AddEventListener(PadEvent::Press, First());
            pad->AddEventListener(PadEvent::Press, Second());
        }
    }
    void Start() override { Note(Component::gameObject().name() + " start"); }
    void Update() override {
        // Every frame is counted, but only the first one is noted, so the list of calls does not
        // depend on how many frames a test steps.
        ++frames[Component::gameObject().name()];
        if (updates++ == 0) Note(Component::gameObject().name() + " update");
    }
    void OnDisable() override {
        // With the flag set, the handlers are taken out as soon as the scene is switched off,
        // which can happen in the middle of a dispatch. Without it they stay until OnDestroy.
        if (removeOnDisable) RemoveHandlers();
    }
    // As the menu and the player do when their scene goes.
    void OnDestroy() override {
        // If OnDisable has already removed them, this finds no equal handler and does nothing.
        RemoveHandlers();
        Note(Component::gameObject().name() + " destroyed");
    }

  private:
    // Looks the pad up each time instead of keeping a pointer, since a test may destroy the pad
    // while a probe is still there.
    Pad* FindPad() const {
        engine::GameObject* o = world().FindObject("Pad");
        return o ? o->GetComponent<Pad>() : nullptr;
    }
    void RemoveHandlers() {
        if (Pad* pad = FindPad()) {
            pad->RemoveEventListener(PadEvent::Press, First());
            pad->RemoveEventListener(PadEvent::Press, Second());
        }
    }
    void OnFirst(const Pad::Event&) {
        // The note is written before the action runs, so it stands ahead of everything the scene
        // change causes.
        Note(Component::gameObject().name() + " first");
        if (onFirst) onFirst();
    }
    void OnSecond(const Pad::Event&) { Note(Component::gameObject().name() + " second"); }
};

class SceneChangeTest : public SceneFlowTest {
  protected:
    SceneChangeTest() {
        for (const char* name : {"ProbeA", "ProbeB"}) {
            // The name is captured by value. The pointer refers to a string literal and so stays
            // valid for as long as the template is registered.
            engine::Templates::Register(Services::TemplatePath(name), [name](engine::World& w) {
                auto* o = w.CreateObject(name);
                o->AddComponent<ProbeScene>();
                return o;
            });
        }
    }
    // Templates and the two static members outlast a test, so they are cleared here; otherwise the
    // next test would begin with old counts or the other removal mode.
    ~SceneChangeTest() override {
        engine::Templates::Unregister(Services::TemplatePath("ProbeA"));
        engine::Templates::Unregister(Services::TemplatePath("ProbeB"));
        ProbeScene::removeOnDisable = false;
        ProbeScene::frames.clear();
    }
    // Null between two scenes, and also when the current scene is not a probe. Callers that step
    // frames have to check it each time.
    ProbeScene* Probe() {
        engine::GameObject* c = SceneManager::current();
        return c ? c->GetComponent<ProbeScene>() : nullptr;
    }
};

TEST_F(SceneChangeTest, TheEntryCallbackRunsBeforeTheNewSceneStarts) {
    StartUp();
    // Drops the notes from the start-up, so the list compared below holds only the life of ProbeA.
    calls.clear();
    SceneManager::ChangeScene(
        "ProbeA", [](Interface::IScene* s) { Note(s ? "entry" : "entry without controller"); });
    ASSERT_TRUE(StepUntil([&] { return Probe() && Probe()->updates > 0; }, 1));
    // Awake runs while the template is being built, then the entry callback, and only later Start
    // and Update. A callback can therefore hand the controller data that Start relies on.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ProbeA awake", "entry", "ProbeA start", "ProbeA update"}));
}

// A handler on a long-lived dispatcher changes the scene: the dispatch runs to its end without a
// failure, the handlers of other receivers after it still run, the old scene gets no further
// event or frame, and it is gone before the next scene arrives.
TEST_F(SceneChangeTest, ChangingSceneFromAnEventHandlerKeepsTheDispatchWhole) {
    for (bool removeOnDisable : {false, true}) {
        SCOPED_TRACE(removeOnDisable ? "handlers removed on disable"
                                     : "handlers removed on destroy");
        ProbeScene::removeOnDisable = removeOnDisable;
        log.Clear();
        // Must exist before ProbeA is asked for, because the probe looks for it only when it is
        // enabled. It also has to survive the scene change it is about to trigger.
        engine::GameObject* padObject = world->CreateObject("Pad");
        padObject->setSurviveSceneChange(true);
        Pad* pad = padObject->AddComponent<Pad>();
        // The second pass runs in the same world, where the manager is already there.
        if (!SceneManager::app()) StartUp();
        // In the second pass a ProbeA was already asked for at the end of the first, but it was
        // enabled before this pad existed. Asking again brings a new one that registers with it.
        SceneManager::ChangeScene("ProbeA");
        ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "ProbeA"; }, 1));
        int laterCalls = 0;
        pad->AddEventListener(PadEvent::Press, [&](const Pad::Event&) { ++laterCalls; });
        // Two handlers from ProbeA and then the counting lambda. The lambda is behind them, so it
        // is called only if the dispatch survives the scene change.
        ASSERT_EQ(pad->ListenerCount(PadEvent::Press), 3u);

        ProbeScene* old = Probe();
        // Becomes empty when the object is destroyed, so it can be tested later, when the plain
        // pointer may no longer be used.
        engine::Ref<engine::GameObject> oldObject(&old->gameObject());
        Frames(2);
        old->onFirst = [] { SceneManager::ChangeScene("ProbeB"); };
        calls.clear();
        engine::Status status = pad->DispatchEvent(PadEvent::Press);

        EXPECT_TRUE(status.ok()) << status.error();
        EXPECT_FALSE(log.ContainsPart("changed during its dispatch"));
        EXPECT_EQ(laterCalls, 1) << "later listeners are not skipped";
        EXPECT_EQ(calls, (std::vector<std::string>{"ProbeA first"}))
            << "the old scene hears no more";
        // The old scene stops being current as soon as the change is asked for, while the new one
        // is still loading, so callers must expect null here.
        EXPECT_EQ(SceneManager::current(), nullptr);
        EXPECT_FALSE(oldObject->activeInHierarchy()) << "no more frames for the old scene";
        // Remembered so that the check after the change can show that the old scene got no frame
        // in between. It is at least 2 because of the frames stepped above.
        const int oldFrames = ProbeScene::frames["ProbeA"];
        EXPECT_GE(oldFrames, 2);

        ASSERT_TRUE(StepUntil([&] { return SceneManager::currentName() == "ProbeB"; }, 1));
        EXPECT_FALSE(oldObject);
        EXPECT_EQ(ProbeScene::frames["ProbeA"], oldFrames);
        // Guards the next line, which reads up to the third element.
        ASSERT_GE(calls.size(), 3u);
        // Element 0 is "ProbeA first" from the dispatch. Elements 1 and 2 show that the old scene
        // is destroyed before the new one wakes, so the two never overlap.
        const std::vector<std::string> order(calls.begin() + 1, calls.begin() + 3);
        EXPECT_EQ(order, (std::vector<std::string>{"ProbeA destroyed", "ProbeB awake"}));
        EXPECT_EQ(pad->ListenerCount(PadEvent::Press), 3u)
            << "ProbeA's two handlers gone, ProbeB's two in";

        // The pad works for the new scene as before.
        calls.clear();
        laterCalls = 0;
        EXPECT_TRUE(pad->DispatchEvent(PadEvent::Press).ok());
        EXPECT_EQ(calls, (std::vector<std::string>{"ProbeB first", "ProbeB second"}));
        EXPECT_EQ(laterCalls, 1);
        // This pad's counting lambda refers to a local of the loop body, so the pad must not be
        // dispatched after this pass. The next pass makes its own.
        world->Destroy(padObject);
        SceneManager::ChangeScene("ProbeA");
        // Lets the pad go and the scene change finish before the counters are cleared, so the
        // second pass starts from zero.
        Frames(3);
        ProbeScene::frames.clear();
    }
}

}  // namespace
}  // namespace coretest
