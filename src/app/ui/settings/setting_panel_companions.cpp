/*
 * Ties a choice panel's selection to a configuration value or a menu page. The shared OnEnable
 * finds the panel, subscribes to Result, lets the subclass prepare, and only then preselects. From
 * there a press travels from the panel's Result through PanelResult to the subclass's Chosen,
 * which translates the button index by a SettingChoices lookup. The region companions also listen
 * to the panel on the same object, so their maps follow its alpha.
 */
#include "app/ui/settings/setting_panel_companions.h"

#include "app/core/utils.h"
#include "app/settings/config.h"
#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/ui_utils.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace UI {

using Services::Config;

// --- the shared part ---

void SettingPanelCompanion::OnEnable() {
    if (_enabledOnce) return;
    // Set before the search, so an object without the needed panel is not searched again on later
    // enables.
    _enabledOnce = true;
    SettingPanelBase* found = FindPanel();
    if (!found) return;
    _panel = found;
    found->AddEventListener(UI::EventType::Result, SettingPanelBase::Delegate::Bind(
                                                       this, &SettingPanelCompanion::PanelResult));
    Prepare(*found);
    // setSelected raises no Result, so preselecting never writes the configuration value back. A
    // value of -1 leaves the panel's selection as it is.
    const int pre = Preselection();
    if (pre >= 0) found->setSelected(pre);
}

SettingPanelBase* SettingPanelCompanion::FindPanel() const {
    return Services::Utils::GetComponent<SettingPanelBase>(&gameObject());
}

void SettingPanelCompanion::PanelResult(const PanelEvent& e) {
    auto* source = dynamic_cast<SettingPanelBase*>(e.target);
    // When the event's target is not a choice panel, the one found at first enable stands in for
    // it.
    if (!source) source = _panel.get();
    if (source) Chosen(*source, source->selected());
}

// --- language and lens ---

int SettingPanelLanguage::Preselection() const {
    return SettingChoices::ButtonOfLanguage(Config::language());
}

void SettingPanelLanguage::Chosen(SettingPanelBase&, int button) {
    if (auto language = SettingChoices::LanguageOfButton(button)) Config::setLanguage(*language);
}

int SettingPanelLens::Preselection() const {
    return SettingChoices::ButtonOfLens(Config::lens());
}

void SettingPanelLens::Chosen(SettingPanelBase&, int button) {
    if (auto lens = SettingChoices::LensOfButton(button)) Config::setLens(*lens);
}

// --- region with its maps ---

namespace {

// With map 1 selected and a = 0.8, map 1 gets 0.8 and map 0 gets 0.4. With no selection (-1) each
// map gets half. The index is cast to int so that the comparison with -1 stays signed.
float MapAlpha(size_t map, int selected, float a) {
    return static_cast<int>(map) == selected ? a : a * 0.5f;
}

}  // namespace

// Narrows the search to the 2D variant, because Prepare keeps the panel under that type.
SettingPanelBase* SettingPanelRegion::FindPanel() const {
    return Services::Utils::GetComponent<SettingPanel>(&gameObject());
}

void SettingPanelRegion::Prepare(SettingPanelBase& panel) {
    _settingPanel = dynamic_cast<SettingPanel*>(&panel);
    _basePanel = Services::Utils::GetComponent<Panel>(&gameObject());
    // The handlers hold this Ref and check it on every call, so an event that finds it empty does
    // nothing.
    engine::Ref<SettingPanelRegion> self(this);
    panel.AddEventListener(UI::EventType::OnShow,
                           SettingPanelBase::Delegate::Keyed(this, "maps", [self](const auto&) {
                               if (auto* r = self.get()) r->SetMapAlpha(0);
                           }));
    if (Panel* base = _basePanel.get()) {
        base->AddEventListener(PanelEventType::ChangeAlpha,
                               Panel::Delegate::Keyed(this, "maps", [self](const Panel::Event& e) {
                                   auto* r = self.get();
                                   auto* p = dynamic_cast<Panel*>(e.target);
                                   if (r && p) r->SetMapAlpha(p->alpha());
                               }));
    }
    // The maps start invisible; later ChangeAlpha events bring them up together with the panel.
    SetMapAlpha(0);
}

void SettingPanelRegion::SetMapAlpha(float a) {
    // The selection is read afresh on each call, so a fade in progress follows a new choice.
    const int selected = _settingPanel ? _settingPanel->selected() : -1;
    for (size_t i = 0; i < maps.size(); ++i)
        if (engine::Image* map = maps[i].get()) UIUtils::SetAlpha(map, MapAlpha(i, selected, a));
}

int SettingPanelRegion::Preselection() const {
    return SettingChoices::ButtonOfRegion(Config::region());
}

void SettingPanelRegion::Chosen(SettingPanelBase&, int button) {
    // A new selection alone raises no ChangeAlpha, so the maps are repainted here at the panel's
    // present alpha, or at 1 when there is no base panel. The panel has already stored the new
    // index by now.
    SetMapAlpha(_basePanel ? _basePanel->alpha() : 1.0f);
    if (auto region = SettingChoices::RegionOfButton(button)) Config::setRegion(*region);
}

SettingPanelBase* VRSettingPanelRegion::FindPanel() const {
    return Services::Utils::GetComponent<VRSettingPanel>(&gameObject());
}

// Follows the same steps as the 2D region companion, with VRPanel as the source of alpha. Both
// subscriptions share the key "maps" but sit on different dispatchers.
void VRSettingPanelRegion::Prepare(SettingPanelBase& panel) {
    _settingPanel = dynamic_cast<VRSettingPanel*>(&panel);
    _basePanel = Services::Utils::GetComponent<VRPanel>(&gameObject());
    engine::Ref<VRSettingPanelRegion> self(this);
    panel.AddEventListener(UI::EventType::OnShow,
                           SettingPanelBase::Delegate::Keyed(this, "maps", [self](const auto&) {
                               if (auto* r = self.get()) r->SetMapAlpha(0);
                           }));
    if (VRPanel* base = _basePanel.get()) {
        base->AddEventListener(
            PanelEventType::ChangeAlpha,
            VRPanel::Delegate::Keyed(this, "maps", [self](const VRPanel::Event& e) {
                auto* r = self.get();
                auto* p = dynamic_cast<VRPanel*>(e.target);
                if (r && p) r->SetMapAlpha(p->alpha());
            }));
    }
    SetMapAlpha(0);
}

// The maps are whole objects here, so alpha goes through D3Utils instead of an image's colour.
// Empty entries are skipped but keep their index, so later maps still match their buttons.
void VRSettingPanelRegion::SetMapAlpha(float a) {
    const int selected = _settingPanel ? _settingPanel->selected() : -1;
    for (size_t i = 0; i < maps.size(); ++i)
        if (engine::GameObject* map = maps[i].get())
            D3Utils::SetAlpha(map, MapAlpha(i, selected, a));
}

int VRSettingPanelRegion::Preselection() const {
    return SettingChoices::ButtonOfRegion(Config::region());
}

void VRSettingPanelRegion::Chosen(SettingPanelBase&, int button) {
    SetMapAlpha(_basePanel ? _basePanel->alpha() : 1.0f);
    if (auto region = SettingChoices::RegionOfButton(button)) Config::setRegion(*region);
}

// --- the settings view's menu page ---

SettingPanelBase* SettingPanelMenu::FindPanel() const {
    return Services::Utils::GetComponent<SettingPanel>(&gameObject());
}

// No Preselection is overridden, so the base's -1 applies and the menu opens with no button chosen
// by this companion.
void SettingPanelMenu::Prepare(SettingPanelBase&) {
    _result = SettingMenuPanelType::Menu;
}

void SettingPanelMenu::Chosen(SettingPanelBase&, int button) {
    // A button without a page leaves the last result in place; it does not go back to Menu.
    if (auto page = SettingChoices::MenuPageOfButton(button)) _result = *page;
}

SettingPanelBase* VRSettingPanelMenu::FindPanel() const {
    return Services::Utils::GetComponent<VRSettingPanel>(&gameObject());
}

void VRSettingPanelMenu::Prepare(SettingPanelBase&) {
    _result = SettingMenuPanelType::Menu;
}

void VRSettingPanelMenu::Chosen(SettingPanelBase&, int button) {
    engine::Log::Info(engine::Fmt("{0}", button));
    // Uses its own lookup, separate from the 2D menu's, so the same button index need not mean the
    // same page in both.
    if (auto page = SettingChoices::VRMenuPageOfButton(button)) _result = *page;
}

}  // namespace UI
