#pragma once
// The parts of the application that the root starts but that live in other subsystems: the
// catalogue loader, the local movie store, the message box, the stage and scene managers and the
// push registration. Each subsystem installs its hooks here when it is linked in; the root calls
// them in its start-up order and skips (with a log line) whatever is not installed. Tests install
// small stand-ins. Main thread only.
#include <functional>
#include <string>

#include "app/core/interfaces/load_state.h"
#include "app/records/types.h"
#include "engine/core/subject.h"

namespace engine {
class GameObject;
}

namespace Services {

// The catalogue loader's set-up, as the root gives it.
struct LoaderSettings {
    std::string movieListPath;
    std::string thumbDir;
    std::string movieDir;
    std::string cmsHost;
    std::string cmsHostMovieList;
    std::string dataPath;
    std::string cachePath;
    Types::LanguageType language = Types::LanguageType::English;
    Types::RegionType region = Types::RegionType::Other;
};

// A finished download, with the names the loader derived for it.
struct DownloadedMovie {
    std::string thumbFileName;             // ThumbFileName(movie)
    std::string movieFileName;             // MovieFileName(movie)
    std::string customMovieDirectoryName;  // CustomMovieDirectoryName(movie)
    Types::MovieListCategoryID category = Types::MovieListCategoryID::All;
    bool isCustomMovie = false;
};

struct LoaderHooks {
    // MovieListLoader.Init(settings).
    std::function<void(const LoaderSettings&)> init;
    // True while the loader exists.
    std::function<bool()> exists;
    // LoadList(callback, loadThumbnail).
    std::function<void(std::function<void(Types::LoadState)>, bool)> loadList;
    std::function<void(Types::LanguageType)> changeLanguage;
    std::function<void(Types::RegionType)> changeRegion;
    // Subscribes to the movieDownloaded stream: each finished movie, or a failure's text.
    std::function<engine::Subscription(std::function<void(const DownloadedMovie&)>,
                                       std::function<void(const std::string&)>)>
        subscribeDownloads;

    bool installed() const { return init && loadList; }
};

struct StoreHooks {
    // MovieFileManager.Init(path).
    std::function<void(const std::string&)> init;
    std::function<bool()> exists;
    // Add(thumb, movie, lang, region, category, customMovie).
    std::function<void(const std::string&, const std::string&, Types::LanguageType,
                       Types::RegionType, Types::MovieListCategoryID, bool)>
        add;
};

struct AppServices {
    LoaderHooks loader;
    StoreHooks store;
    // MessageBox.Init on the root object's message box.
    std::function<void(engine::GameObject& root)> initMessageBox;
    // Add the StageManager, then the SceneManager, component to the root object.
    std::function<void(engine::GameObject& root)> addStageManager;
    std::function<void(engine::GameObject& root)> addSceneManager;
    // Add the Notification component to the root object and run its Initialize / its UpdateInfo.
    std::function<void(engine::GameObject& root)> notificationInit;
    std::function<void()> notificationUpdate;

    static AppServices& Get();
    // Removes every hook (tests).
    static void Reset();
};

}  // namespace Services
