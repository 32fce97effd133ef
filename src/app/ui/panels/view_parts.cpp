/*
 * Joins the names collected by Need in the order they were asked for, so the error line follows
 * the view's own checks.
 */
#include "app/ui/panels/view_parts.h"

#include "engine/core/log.h"

namespace UI {

bool ViewParts::Report() const {
    if (_missing.empty()) return true;
    std::string line = _view + ": missing parts: ";
    for (size_t i = 0; i < _missing.size(); ++i) {
        if (i > 0) line += ", ";
        line += _missing[i];
    }
    engine::Log::Error(line);
    return false;
}

}  // namespace UI
