/*
 * Brings the application up in stages and passes events on to the installed services. Awake sets
 * up configuration and texts, then starts CheckDatas, which sets up the catalogue loader and waits
 * for its list. The check service made after that leads through its callback to StartLoading,
 * which does its work once: sounds, downloads, movie store, loading view, prefabs and managers.
 * Hooks in AppServices are tested before use, so an absent subsystem is passed over. After a
 * version error the start stays in the waiting routine.
 */
#include "app/core/app_main.h"

#include <utility>

#include "app/core/error_message_service.h"
#include "app/core/interfaces/first_loading_interface.h"
#include "app/core/interfaces/stage_manager_interface.h"
#include "app/core/sound_service.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world_services.h"
#include "platform/screen/screen.h"

namespace Services {
namespace {
const char* kMovieListFile = "movie_list.json";
const char* kThumbDir = "thumb";
const char* kMovieDir = "movie";
// Starts with a slash because StartLoading appends it to the data path by plain concatenation:
// "/data" gives "/data/movie_files.json".
const char* kMovieFiles = "/movie_files.json";
}  // namespace

AppMain::AppMain() {
    // Built inside the current world; nothing of it can fail, so it is complete here.
    engine::World& world = engine::World::Current();
    // The first AppMain of a world stays the published one. A later one leaves here with
    // _publishedIn unset, so its destructor does not withdraw an instance it did not publish.
    if (world.services().Get<engine::Published<AppMain>>().value) return;
    engine::Publish(world, this);
    _publishedIn = &world;
}

AppMain::~AppMain() {
    if (_publishedIn) engine::Withdraw(*_publishedIn, this);
}

AppMain* AppMain::Origin() {
    return engine::PublishedInstance<AppMain>();
}

// Clears only the published slot of the current world; the component itself is not destroyed here.
// Without a current world it does nothing.
void AppMain::Reset() {
    if (engine::World* world = engine::World::CurrentOrNull())
        world->services().Drop<engine::Published<AppMain>>();
}

// Looked up on the root object at each call and not stored. The result is null while no AppMain is
// published or its object has no such component, so callers must test it.
Interface::IStageManager* AppMain::StageManager() {
    AppMain* origin = Origin();
    return origin ? origin->gameObject().GetComponent<Interface::IStageManager>() : nullptr;
}

void AppMain::Awake() {
    world().setTargetFrameRate(kTargetFrameRate);
    // Built before the code below and CheckDatas, which reach the configuration through Config's
    // static functions.
    _config = std::make_unique<Config>();

    // A table already set, as BuildApplication can do, wins over the file. If the file cannot be
    // read, LangManager is built from the empty text and the start goes on.
    if (languageSetting.empty()) {
        const std::string path = engine::files::Join(engine::Application::assetsPath(), kTextsFile);
        auto text = engine::files::ReadText(path);
        if (text) {
            languageSetting = std::move(text.value());
        } else {
            engine::Log::Error(engine::Fmt("cannot read the text table {0}", path));
        }
    }
    _langManager = std::make_unique<LangManager>(languageSetting);

    if (Config* config = Config::Origin()) {
        _languageSub = config->onChangeLanguage.Subscribe([this](const Types::LanguageType& lang) {
            auto& loader = AppServices::Get().loader;
            // Without an exists hook, _loaderCreated answers, and it is set only after init. A
            // change before that is not passed on, but CheckDatas reads the current language when
            // it fills the loader's settings. The region handler below works the same way.
            const bool exists = loader.exists ? loader.exists() : _loaderCreated;
            if (exists && loader.changeLanguage) loader.changeLanguage(lang);
        });
        _regionSub = config->onChangeRegion.Subscribe([this](const Types::RegionType& region) {
            auto& loader = AppServices::Get().loader;
            const bool exists = loader.exists ? loader.exists() : _loaderCreated;
            if (exists && loader.changeRegion) loader.changeRegion(region);
        });
    }

    // A leftover test object of the root template goes before anything else is built, so it
    // can never be found by what follows.
    if (engine::GameObject* test = world().FindObject(kTestObject, true))
        world().DestroyImmediate(test);

    StartRoutine(CheckDatas());
}

engine::Routine AppMain::CheckDatas() {
    // The loader gets a usable language and region; the configuration keeps "not chosen".
    Types::LanguageType lang = Config::language();
    Types::RegionType region = Config::region();
    if (lang == Types::LanguageType::None) lang = Types::LanguageType::English;
    if (region == Types::RegionType::None) region = Types::RegionType::Other;

    auto& loader = AppServices::Get().loader;
    if (loader.installed()) {
        LoaderSettings settings;
        settings.movieListPath = kMovieListFile;
        settings.thumbDir = kThumbDir;
        settings.movieDir = kMovieDir;
        settings.cmsHost = Config::CMS_HOST();
        settings.cmsHostMovieList = Config::MOVIE_LIST();
        settings.dataPath = Config::dataPath();
        settings.cachePath = Config::cachePath();
        settings.language = lang;
        settings.region = region;
        loader.init(settings);
        _loaderCreated = true;
        // The list may arrive after this object is gone; the Ref then gives null and the answer is
        // dropped.
        engine::Ref<AppMain> self(this);
        loader.loadList(
            [self](Types::LoadState state) {
                AppMain* app = self.get();
                if (!app) return;
                // Only a version error holds the start back. Any other state, a failed load
                // included, ends the wait below.
                if (state == Types::LoadState::VersionError) {
                    app->_versionError = true;
                    ErrorMessageService::ShowUpgradeMessage();
                } else {
                    app->_movieListLoadFinish = true;
                }
            },
            false);
    } else {
        // Without a catalogue loader there is nothing to wait for; the menu shows an empty list.
        engine::Log::Warning("catalogue loader is not available");
        _movieListLoadFinish = true;
    }

    // After a version error this never ends: nothing else of the application starts.
    while (!_movieListLoadFinish) co_await engine::NextFrame{};

    MakeCheckService();
    _checkService->Check(true);
}

void AppMain::MakeCheckService() {
    // A Ref instead of a bare this, so an answer from the check that comes after the object's end
    // does nothing.
    engine::Ref<AppMain> self(this);
    _checkService = std::make_unique<CheckGooglePlayService>([self] {
        if (AppMain* app = self.get()) app->StartLoading();
    });
}

void AppMain::StartLoading() {
    // Both the check's callback and OnResume can lead here. The flag is set before any work, so a
    // second call, even one made from within the first, cannot subscribe or add the managers
    // twice.
    if (_startLoading) return;
    _startLoading = true;

    auto clips = SoundService<Types::SoundType>::LoadResources(
        {Types::SoundType::Click, Types::SoundType::Over}, {"Sounds/se_click", "Sounds/se_over"});
    // If the clips cannot be loaded the sound service is not initialised here, and the rest of the
    // start still runs.
    if (clips) SoundService<Types::SoundType>::Init(std::move(*clips), kSoundSources);

    auto& services = AppServices::Get();
    if (services.loader.subscribeDownloads) {
        // The movie handler captures a bare this, so it must not be called once this object is
        // gone; _downloadSub holds the subscription.
        _downloadSub = services.loader.subscribeDownloads(
            [this](const DownloadedMovie& movie) { OnMovieDownloaded(movie); },
            [](const std::string& error) { engine::Log::Error(error); });
    }

    platform::Screen::KeepAwake();

    if (services.store.init) {
        services.store.init(Config::dataPath() + kMovieFiles);
    } else {
        engine::Log::Warning("movie store is not available");
    }

    if (!firstLoading) {
        engine::Log::Info("first loading is null");
    } else if (auto* view = firstLoading->GetComponent<Interface::IFirstLoading>()) {
        // Both listeners are added before the view starts, so even a view that finishes at once
        // reaches them.
        view->AddEventListener(
            UI::EventType::Complete,
            Interface::IFirstLoading::EventHandler::Bind(this, &AppMain::LoaderComplete));
        view->AddEventListener(UI::EventType::Finish, Interface::IFirstLoading::EventHandler::Bind(
                                                          this, &AppMain::LoaderFinish));
        view->StartLoading();
    } else {
        engine::Log::Error("not add component");
    }

    // Comes before the hooks below, so that a LoadPrefab call made from them finds the loader,
    // provided its Init succeeded.
    SetPrefabLoader();

    engine::GameObject& root = gameObject();
    if (services.initMessageBox) services.initMessageBox(root);
    if (services.addStageManager) services.addStageManager(root);
    if (services.addSceneManager) services.addSceneManager(root);
}

void AppMain::OnMovieDownloaded(const DownloadedMovie& movie) {
    auto& store = AppServices::Get().store;
    // Without an exists hook, having add counts as having a store. The test of add below is still
    // needed, because exists may be installed without it.
    const bool exists = store.exists ? store.exists() : static_cast<bool>(store.add);
    if (!exists || !store.add) {
        engine::Log::Info("not initialzied the file manager");
        return;
    }
    const std::string& name =
        movie.isCustomMovie ? movie.customMovieDirectoryName : movie.movieFileName;
    // The loader hands an empty name for a catalogue path that would leave the movie folder; such
    // an entry could never be found again, so it is not stored.
    if (name.empty()) {
        engine::Log::Error(engine::Fmt("The downloaded movie has no usable file name (thumb {0})",
                                       movie.thumbFileName));
        return;
    }
    // Language and region are read as this handler runs, so a change made during the download
    // applies to the stored entry.
    store.add(movie.thumbFileName, name, Config::language(), Config::region(), movie.category,
              movie.isCustomMovie);
}

void AppMain::SetPrefabLoader() {
    _prefabLoader = PrefabLoader::Init();
    if (!_prefabLoader) engine::Log::Error("Failed to load the PrefabLoader");
}

engine::GameObject* AppMain::LoadPrefab(const std::string& name) {
    // Null without a log, both before StartLoading has made the loader and after a failed Init.
    if (!_prefabLoader) return nullptr;
    return _prefabLoader->LoadPrefab(name);
}

void AppMain::LoadPrefabAsync(const std::string& name, PrefabLoader::Loaded callback) {
    // The callback is not called in this case, so a caller must not wait for it alone.
    if (!_prefabLoader) {
        engine::Log::Error("Failed to load the PrefabLoader");
        return;
    }
    _prefabLoader->LoadPrefabAsync(name, std::move(callback));
}

void AppMain::NotificationInit() {
    auto& services = AppServices::Get();
    if (services.notificationInit) services.notificationInit(gameObject());
}

void AppMain::NotificationUpdate() {
    auto& services = AppServices::Get();
    if (services.notificationUpdate) services.notificationUpdate();
}

void AppMain::LoaderComplete(const UIEvent& /*e*/) {}

void AppMain::LoaderFinish(const UIEvent& /*e*/) {
    // The view is still sending its event when this runs, so its object goes to Destroy and not to
    // DestroyImmediate, which Awake uses for the test object.
    if (firstLoading) world().Destroy(firstLoading.get());
}

void AppMain::OnApplicationPause(bool paused) {
    if (!paused) OnResume();
}

void AppMain::OnResume() {
    // Comes first, so that after a version error a resume shows the message again and cannot reach
    // StartLoading.
    if (_versionError) {
        ErrorMessageService::ShowUpgradeMessage();
        return;
    }
    if (!CheckGooglePlayService::supported() && _movieListLoadFinish) {
        // The list can be finished while CheckDatas has not yet woken from its frame wait. The
        // service is then only made here; that routine makes its own and runs the first check.
        if (!_checkService) {
            MakeCheckService();
            return;
        }
        _checkService->Check(false);
        // If the check has not led to StartLoading by now, it is called directly, so on this path
        // the start does not depend on the callback.
        if (!_startLoading) StartLoading();
    }
    platform::Screen::KeepAwake();
}

void AppMain::OnApplicationQuit() {
    // The store of the run, whichever root built it.
    if (Config* config = Config::Origin()) config->WriteJSON();
}

}  // namespace Services
