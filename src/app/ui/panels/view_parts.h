#pragma once
// The parts a view needs, checked in one place when the view sets itself up: each view names what
// it needs, and whatever is missing is logged in a single error line ("SettingWizard: missing
// parts: btnBack, panels[1]"). The view then goes on without those parts, as it always has.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace UI {

class ViewParts {
  public:
    explicit ViewParts(std::string view) : _view(std::move(view)) {}

    ViewParts& Need(const std::string& part, bool present) {
        if (!present) _missing.push_back(part);
        return *this;
    }
    template <class T>
    ViewParts& Need(const std::string& part, const engine::Ref<T>& ref) {
        return Need(part, ref.get() != nullptr);
    }
    // Every entry of a list of parts; the list itself may be empty.
    template <class T>
    ViewParts& NeedEach(const std::string& list, const std::vector<engine::Ref<T>>& refs) {
        for (size_t i = 0; i < refs.size(); ++i)
            Need(list + "[" + std::to_string(i) + "]", refs[i]);
        return *this;
    }

    const std::vector<std::string>& missing() const { return _missing; }
    // Logs the missing parts once (nothing when all are there); true when all are there.
    bool Report() const;

  private:
    std::string _view;
    std::vector<std::string> _missing;
};

}  // namespace UI
