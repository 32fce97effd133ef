#pragma once
// The application's page in the app store, opened by the upgrade dialog. The address is a packed
// setting: "store_page" of app_settings.json in the packed asset folder.
#include <string>

#include "engine/core/result.h"

namespace platform {

class StorePage {
  public:
    static constexpr const char* SETTINGS_FILE = "app_settings.json";

    // The configured address, or an error naming the file or the problem.
    static engine::Result<std::string> Address();
    // Opens the address with the system's URL handler (headless: logs "open url {0}").
    static engine::Status Open();
    // Opens any http(s) address; other schemes are refused so a setting can never launch a
    // local program or file.
    static engine::Status OpenUrl(const std::string& url);
};

}  // namespace platform
