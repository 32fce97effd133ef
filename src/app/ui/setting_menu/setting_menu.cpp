#include "app/ui/setting_menu/setting_menu.h"

#include "app/ui/panels/ui_utils.h"
#include "engine/core/log.h"
#include "engine/ui2d/graphic.h"

namespace UI {

void SettingMenu::Place() {
    // The first child draws first: the message box's dialog (a later child) stays in front, so a
    // confirmation asked from a page is on top of the view.
    if (!UIUtils::ShowUnderRootCanvas(gameObject()))
        engine::Log::Warning("the settings view found no canvas to go under");
}

void SettingMenu::ApplyChildAlpha(float alpha) {
    for (const auto& child : children) {
        if (!child) continue;
        // Only the alpha is replaced and the graphic keeps its colour; children without a Graphic
        // are skipped.
        if (auto* g = child->GetComponent<engine::Graphic>()) g->color = g->color.WithAlpha(alpha);
    }
}

}  // namespace UI
