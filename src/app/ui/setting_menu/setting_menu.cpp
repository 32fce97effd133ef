#include "app/ui/setting_menu/setting_menu.h"

#include "app/content/records/types.h"
#include "app/core/app_main.h"
#include "app/core/sound_service.h"
#include "app/ui/panels/panel.h"
#include "engine/core/log.h"
#include "engine/ui2d/graphic.h"

namespace UI {
namespace {

Panel* PanelOf(const std::vector<engine::Ref<engine::GameObject>>& panels, size_t i) {
    if (i >= panels.size() || !panels[i]) return nullptr;
    return panels[i]->GetComponent<Panel>();
}

}  // namespace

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

void SettingMenu::SubscribeBack() {
    engine::Button* back = btnBack.get();
    if (!back) {
        engine::Log::Error("the settings view has no back button");
        return;
    }
    engine::Ref<SettingMenu> self(this);
    back->onClick.AddListener([self] {
        auto* m = self.get();
        if (!m || !m->opened() || m->changing() || m->closing()) return;
        Services::SoundService<Types::SoundType>::IPlay(Types::SoundType::Click);
        m->BackPressed();
    });
}

void SettingMenu::ApplyChildAlpha(float alpha) {
    for (const auto& child : children) {
        if (!child) continue;
        if (auto* g = child->GetComponent<engine::Graphic>()) g->color = g->color.WithAlpha(alpha);
    }
}

void SettingMenu::SetPageAlpha(size_t i, float alpha) {
    if (Panel* p = PanelOf(panels, i)) p->setAlpha(alpha);
}

void SettingMenu::SetPageRender(size_t i, bool on) {
    if (Panel* p = PanelOf(panels, i)) p->setRenderEnabled(on);
}

void SettingMenu::FadePageOut(size_t i, float time, std::function<void()> done) {
    if (Panel* p = PanelOf(panels, i)) {
        p->FadeOut(time, std::move(done));
    } else if (done) {
        done();
    }
}

void SettingMenu::FadePageIn(size_t i, float time, std::function<void()> done) {
    if (Panel* p = PanelOf(panels, i)) {
        p->FadeIn(time, std::move(done));
    } else if (done) {
        done();
    }
}

void SettingMenu::BackAtStart() {
    SetBackEnabled(false);
}
void SettingMenu::BackOpened() {
    SetBackEnabled(true);
}

void SettingMenu::SetBackEnabled(bool on) {
    if (engine::Button* back = btnBack.get()) back->setEnabled(on);
}

}  // namespace UI
