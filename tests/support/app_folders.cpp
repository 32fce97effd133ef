/*
 * Records the application's process-wide settings in a base class and changes them in the derived
 * constructor. Since the base is complete by then, its destructor puts the settings back even when
 * copying the assets throws.
 */
#include "support/app_folders.h"

#include <filesystem>

#include "engine/core/application.h"

namespace sctest {

SavedAppSettings::SavedAppSettings()
    : _data(engine::Application::persistentDataPath()),
      _cache(engine::Application::temporaryCachePath()),
      _assets(engine::Application::assetsPath()),
      _headless(engine::Application::headless()) {}

SavedAppSettings::~SavedAppSettings() {
    engine::Application::SetFolders(_data, _cache, _assets);
    engine::Application::setHeadless(_headless);
    engine::Application::ClearSystemLanguageOverride();
}

AppFolders::AppFolders(const TempDir& data, const TempDir& cache, const TempDir& assets,
                       const Options& options) {
    engine::Application::setHeadless(options.headless);
    if (options.copyAssets) {
        std::filesystem::copy(SourceDir() + "/assets", assets.path(),
                              std::filesystem::copy_options::recursive);
    }
    // With subfolder "a/b" and data at /tmp/d, the data folder becomes /tmp/d/a/b. Assets stay at
    // their folder's root, where the copy above put them.
    const std::string sub = options.subfolder.empty() ? "" : "/" + options.subfolder;
    engine::Application::SetFolders(data.path() + sub, cache.path() + sub, assets.path());
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
}

}  // namespace sctest
