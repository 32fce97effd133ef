#include "app/ui/setting_menu/setting_menu.h"

#include "app/core/app_main.h"
#include "engine/core/log.h"
#include "engine/ui2d/graphic.h"

namespace UI {

void SettingMenu::Place() {
    Services::AppMain* app = Services::AppMain::Origin();
    engine::GameObject* canvas = app ? app->canvas.get() : nullptr;
    if (!canvas) {
        engine::Log::Warning("the settings view found no canvas to go under");
        return;
    }
    gameObject().transform().SetParent(&canvas->transform(), false);
    // The first child draws first: the message box's dialog (a later child) stays in front, so a
    // confirmation asked from a page is on top of the view.
    gameObject().transform().SetAsFirstSibling();
}

void SettingMenu::ApplyChildAlpha(float alpha) {
    for (const auto& child : children) {
        if (!child) continue;
        if (auto* g = child->GetComponent<engine::Graphic>()) g->color = g->color.WithAlpha(alpha);
    }
}

}  // namespace UI
