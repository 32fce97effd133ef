#pragma once
// Desktop store page: the system's URL handler (through SDL); a headless run logs
// "open url {0}" instead.
#include "platform/store_page/store_page.h"

namespace platform {

class DesktopStorePage : public IStorePage {
  public:
    engine::Status OpenUrl(const std::string& url) override;
};

}  // namespace platform
