#pragma once
// The application's process-wide settings for one test: its folders, its system language and
// whether it runs headless. SavedAppSettings puts back, when it goes, the folders and the headless
// flag it found and drops any language override. AppFolders also points the application at three
// temporary folders (the assets copied from the source tree) and makes English its language.
// Declare it after the folders it is given.
// A fixture that holds one destroys its world first, so no destroy hook writes into the
// folders put back.
#include <string>

#include "support/test_support.h"

namespace sctest {

class SavedAppSettings {
  public:
    SavedAppSettings();
    ~SavedAppSettings();
    SavedAppSettings(const SavedAppSettings&) = delete;
    SavedAppSettings& operator=(const SavedAppSettings&) = delete;

  private:
    std::string _data, _cache, _assets;
    bool _headless;
};

class AppFolders : public SavedAppSettings {
  public:
    struct Options {
        // Data and cache are this folder inside the given folders (empty: the folders
        // themselves), as the desktop's own folders are.
        std::string subfolder;
        bool copyAssets = true;
        bool headless = true;
    };
    // Points the application at data and cache and at assets, which gets a copy of the source
    // tree's assets. The folders must outlive this.
    AppFolders(const TempDir& data, const TempDir& cache, const TempDir& assets,
               const Options& options);
    AppFolders(const TempDir& data, const TempDir& cache, const TempDir& assets)
        : AppFolders(data, cache, assets, Options{}) {}
};

}  // namespace sctest
