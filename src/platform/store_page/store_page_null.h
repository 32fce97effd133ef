#pragma once
// A store page that opens nothing: it keeps the addresses it was asked to open.
#include <string>
#include <vector>

#include "platform/store_page/store_page.h"

namespace platform {

class NullStorePage : public IStorePage {
  public:
    engine::Status OpenUrl(const std::string& url) override {
        _opened.push_back(url);
        return {};
    }
    const std::vector<std::string>& opened() const { return _opened; }

  private:
    std::vector<std::string> _opened;
};

}  // namespace platform
