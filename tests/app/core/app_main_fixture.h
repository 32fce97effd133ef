#pragma once
// A root object built the way the executable builds it, in real temporary folders, with the
// subsystems that land later stood in for by small recording hooks.
#include <optional>
#include <string>
#include <vector>

#include "app/core/app_main.h"
#include "app/core/app_services.h"
#include "app/records/types.h"
#include "app/templates/app_bootstrap.h"
#include "engine/core/subject.h"
#include "support/app_folders.h"
#include "support/test_support.h"

namespace coretest {

// A text table with the upgrade text in English and Simplified Chinese only.
extern const char* const kTexts;

struct FakeLoader {
    std::vector<Services::LoaderSettings> inits;
    std::vector<bool> loadThumbnails;
    std::function<void(Types::LoadState)> pending;
    std::vector<Types::LanguageType> languages;
    std::vector<Types::RegionType> regions;
    engine::Subject<Services::DownloadedMovie> downloads;
    bool created = false;
    // Set by a test to look at the world while the loader is being created.
    std::function<void()> onInit;
};

struct FakeStore {
    std::vector<std::string> inits;
    struct Added {
        std::string thumb, movie;
        Types::LanguageType lang;
        Types::RegionType region;
        Types::MovieListCategoryID category;
        bool custom;
    };
    std::vector<Added> added;
};

class AppMainTest : public sctest::WorldTest {
  protected:
    AppMainTest();
    ~AppMainTest() override;

    // Installs the stand-ins for the loader, the store and the root's later components.
    void InstallHooks();
    Services::AppMain* Build(std::string texts = kTexts);
    // Answers the first catalogue load.
    void Answer(Types::LoadState state);
    void Resume();
    std::string ReadConfig() const;

    sctest::TempDir data, cache, assets;
    sctest::AppFolders folders{data, cache, assets, {"spherecast"}};
    FakeLoader loader;
    FakeStore store;
    std::vector<std::string> rootCalls;  // "messagebox", "stage", "scene"
    Services::AppMain* app = nullptr;
};

}  // namespace coretest
