#pragma once
// The root component: lives on the root scene object for the whole run and owns the start-up.
// At creation it builds the configuration store and the text table and starts CheckDatas (the
// first catalogue load, then the play-services check); the check's answer runs StartLoading,
// which starts everything else once. It also handles resume and quit.
//
// The references below are set by whoever builds the root object, before it wakes (build it
// inside an engine::World::AwakeBatch).
#include <memory>
#include <string>

#include "app/core/app_services.h"
#include "app/core/check_google_play_service.h"
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/ui_event_type.h"
#include "app/core/prefab_loader.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/subject.h"

namespace engine {
class World;
}

namespace Interface {
class IStageManager;
}

namespace Services {

class Config;
class LangManager;

class AppMain : public engine::Component {
  public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kSoundSources = 10;
    static constexpr const char* kTextsFile = "texts.json";
    static constexpr const char* kTestObject = "Test";

    using UIEvent = EventDispatcher<UI::EventType>::Event;

    AppMain();
    ~AppMain() override;

    // The first AppMain constructed in the current world.
    static AppMain* Origin();
    // Forgets the current world's Origin (a new world starts without one anyway).
    static void Reset();

    // --- set when the root object is built ---
    engine::Ref<engine::GameObject> cameraSet;     // the camera rig
    engine::Ref<engine::GameObject> firstLoading;  // carries the IFirstLoading view
    engine::Ref<engine::GameObject> canvas;        // the 2D canvas of the touch screens
    // JSON of the text table; when empty, texts.json of the packed assets is read.
    std::string languageSetting;

    // The stage manager on the object that carries Origin; null before StartLoading added it.
    static Interface::IStageManager* StageManager();

    // --- shared services ---
    engine::GameObject* LoadPrefab(const std::string& name);
    void LoadPrefabAsync(const std::string& name, PrefabLoader::Loaded callback);
    void NotificationInit();
    void NotificationUpdate();

    // Starts the application once; later calls do nothing.
    void StartLoading();
    void SetPrefabLoader();
    void LoaderComplete(const UIEvent& e);
    void LoaderFinish(const UIEvent& e);

    // --- state ---
    bool startLoading() const { return _startLoading; }
    bool versionError() const { return _versionError; }
    bool movieListLoadFinish() const { return _movieListLoadFinish; }
    CheckGooglePlayService* checkService() const { return _checkService.get(); }
    Config* config() const { return _config.get(); }
    LangManager* langManager() const { return _langManager.get(); }
    PrefabLoader* prefabLoader() const { return _prefabLoader; }

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  protected:
    void Awake() override;

  private:
    engine::Routine CheckDatas();
    void OnResume();
    void MakeCheckService();
    void OnMovieDownloaded(const DownloadedMovie& movie);

    engine::World* _publishedIn = nullptr;  // the world whose Origin this is
    std::unique_ptr<Config> _config;
    std::unique_ptr<LangManager> _langManager;
    std::unique_ptr<CheckGooglePlayService> _checkService;
    PrefabLoader* _prefabLoader = nullptr;
    engine::Subscription _languageSub;
    engine::Subscription _regionSub;
    engine::Subscription _downloadSub;
    bool _loaderCreated = false;
    bool _startLoading = false;
    bool _versionError = false;
    bool _movieListLoadFinish = false;
};

}  // namespace Services
