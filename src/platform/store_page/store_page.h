#pragma once
// The application's page in the app store, opened by the upgrade dialog. The address is a packed
// setting: "store_page" of app_settings.json in the packed asset folder.
//
// Contract IStorePage (opening a checked web address); the desktop implementation
// (store_page_desktop.h) hands it to the system's URL handler, or logs "open url {0}" in a
// headless run; the null one (store_page_null.h) opens nothing and keeps the addresses. The
// static facade reads the setting, checks the address and uses the current world's
// implementation.
#include <memory>
#include <string>

#include "engine/core/result.h"

namespace platform {

class IStorePage {
  public:
    virtual ~IStorePage() = default;
    // url is an http(s) address without spaces or control characters.
    virtual engine::Status OpenUrl(const std::string& url) = 0;

    // The edition's implementation (defined by store_page_desktop.cpp).
    static std::unique_ptr<IStorePage> MakeDefault();
};

class StorePage {
  public:
    static constexpr const char* kSettingsFile = "app_settings.json";

    // The configured address, or an error naming the file or the problem.
    static engine::Result<std::string> Address();
    // Opens the configured address.
    static engine::Status Open();
    // Opens any http(s) address; other schemes are refused so a setting can never launch a
    // local program or file.
    static engine::Status OpenUrl(const std::string& url);
};

}  // namespace platform
