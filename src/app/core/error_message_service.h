#pragma once
// The upgrade message: a native dialog in the device's language whose button opens the
// application's store page.
namespace Services {

class ErrorMessageService {
  public:
    static constexpr const char* kUpgradeTextId = "error_please_upgrade";
    static constexpr const char* kUpgradeButton = "OK";

    static void ShowUpgradeMessage();
};

}  // namespace Services
