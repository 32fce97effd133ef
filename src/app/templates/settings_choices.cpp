/*
 * Ties each settings page to its choices by adding components: a MenuChoicePanel with the page's
 * buttons, a ChoicePage, and then a MenuValue or a MenuEntries where the page has choices. A
 * MenuValue turns a button index into a Config value and back through one array per page, so the
 * array must follow the order of the buttons passed in. Touch and VR pages share this path and
 * differ in which button list of the panel is filled.
 */
#include "app/templates/settings_choices.h"

#include <array>

#include "app/settings/config.h"
#include "app/ui/setting_menu/menu_choice_panel.h"
#include "app/ui/setting_menu/setting_menu_page.h"

namespace UI {
namespace {

using Types::LanguageType;
using Types::LensType;
using Types::RegionType;

// Button order of each page: a button maps to its value explicitly (the language enum's order is
// not the buttons').
constexpr std::array kLanguages{LanguageType::SimplifiedChinese, LanguageType::TraditionalChinese,
                                LanguageType::English, LanguageType::Spanish};
constexpr std::array kRegions{RegionType::NorthAmerica, RegionType::Other};
constexpr std::array kLenses{LensType::Mono, LensType::Multi};

template <class T, size_t N>
int ButtonOf(const std::array<T, N>& values, T value) {
    for (size_t i = 0; i < N; ++i) {
        if (values[i] == value) return static_cast<int>(i);
    }
    // The stored value has no button on this page; -1 can't be mistaken for an index.
    return -1;
}

MenuChoicePanel* Panel2D(engine::GameObject& page, const std::vector<engine::Button*>& buttons) {
    auto* panel = page.AddComponent<MenuChoicePanel>();
    for (auto* b : buttons) panel->buttons.push_back(b);
    page.AddComponent<ChoicePage<MenuChoicePanel>>();
    return panel;
}

MenuChoicePanel* PanelVR(engine::GameObject& page, const std::vector<VRButton*>& buttons) {
    auto* panel = page.AddComponent<MenuChoicePanel>();
    for (auto* b : buttons) panel->vrButtons.push_back(b);
    page.AddComponent<ChoicePage<MenuChoicePanel>>();
    return panel;
}

// T is deduced from both the array and the getter, so the two can't disagree in type. The lambdas
// keep their own copy of the array and call the getter each time, so current follows a change made
// elsewhere.
template <class T, size_t N, class Set>
void Value(engine::GameObject& page, const std::array<T, N>& values, T (*get)(), Set set) {
    auto* value = page.AddComponent<MenuValue>();
    value->current = [values, get] { return ButtonOf(values, get()); };
    value->write = [values, set](int i) {
        // An index outside the array, such as the -1 of ButtonOf, writes nothing. The sign is
        // tested before the cast, since -1 as size_t would be huge. Index 2 on the language page
        // sets English.
        if (i >= 0 && static_cast<size_t>(i) < N) set(values[static_cast<size_t>(i)]);
    };
}

void Language(engine::GameObject& page) {
    Value(page, kLanguages, &Services::Config::language, &Services::Config::setLanguage);
}
void Region(engine::GameObject& page) {
    Value(page, kRegions, &Services::Config::region, &Services::Config::setRegion);
}

}  // namespace

void AttachMenuChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons, bool vr,
                      bool entries) {
    Panel2D(page, buttons);
    if (!entries) return;
    auto* menu = page.AddComponent<MenuEntries>();
    // These must stand in the order of the entry buttons passed in, or an entry would stand for
    // another page.
    menu->pages = {SettingMenuPanelType::Language, SettingMenuPanelType::Region, SettingMenuPanelType::Lens,
                   SettingMenuPanelType::Delete};
    menu->logPress = vr;
}

void AttachLanguageChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons) {
    Panel2D(page, buttons);
    Language(page);
}

void AttachRegionChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons) {
    Panel2D(page, buttons);
    Region(page);
}

void AttachLensChoice(engine::GameObject& page, const std::vector<engine::Button*>& buttons) {
    Panel2D(page, buttons);
    Value(page, kLenses, &Services::Config::lens, &Services::Config::setLens);
}

void AttachVRMenuChoice(engine::GameObject& page, const std::vector<VRButton*>& buttons) {
    PanelVR(page, buttons);
    auto* menu = page.AddComponent<MenuEntries>();
    // The VR menu has two entries only; the lens and delete pages belong to the touch menu.
    menu->pages = {SettingMenuPanelType::Language, SettingMenuPanelType::Region};
    menu->logPress = true;
}

void AttachVRLanguageChoice(engine::GameObject& page, const std::vector<VRButton*>& buttons) {
    PanelVR(page, buttons);
    Language(page);
}

void AttachVRRegionChoice(engine::GameObject& page, const std::vector<VRButton*>& buttons) {
    PanelVR(page, buttons);
    Region(page);
}

}  // namespace UI
