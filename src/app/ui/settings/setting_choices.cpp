/*
 * Translates between a choice panel's button indexes and the settings or pages they stand for,
 * through one table per panel in which the position is the button index. Both directions read the
 * same table, so they cannot disagree. The button lists at the end are separate and have to keep
 * the tables' order.
 */
#include "app/ui/settings/setting_choices.h"

#include <array>
#include <utility>

namespace UI {
namespace {

using Types::LanguageType;
using Types::LensType;
using Types::RegionType;

constexpr std::array kLanguages{LanguageType::SimplifiedChinese, LanguageType::TraditionalChinese,
                                LanguageType::English, LanguageType::Spanish};
constexpr std::array kRegions{RegionType::NorthAmerica, RegionType::Other};
constexpr std::array kLenses{LensType::Mono, LensType::Multi};
// Menu is left out because no button opens it, so button 0 gives Language, whose enum value is 1.
constexpr std::array kMenuPages{SettingMenuPanelType::Language, SettingMenuPanelType::Region,
                                SettingMenuPanelType::Lens, SettingMenuPanelType::Delete};
// Button 2, which opens Lens on the touch menu, gives no value here.
constexpr std::array kVRMenuPages{SettingMenuPanelType::Language, SettingMenuPanelType::Region};

template <class E, size_t N>
std::optional<E> At(const std::array<E, N>& table, int button) {
    // Turns away -1, a panel's "no selection", as well as indexes past the end: with four
    // languages, 3 gives Spanish and 4 gives nothing.
    if (button < 0 || button >= static_cast<int>(N)) return std::nullopt;
    return table[static_cast<size_t>(button)];
}

template <class E, size_t N>
int IndexOf(const std::array<E, N>& table, E value) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value) return static_cast<int>(i);
    // A value without a button, such as LanguageType::None, ends here; setSelected takes -1 as
    // clearing the selection.
    return -1;
}

}  // namespace

std::optional<LanguageType> SettingChoices::LanguageOfButton(int b) {
    return At(kLanguages, b);
}
int SettingChoices::ButtonOfLanguage(LanguageType l) {
    return IndexOf(kLanguages, l);
}
std::optional<RegionType> SettingChoices::RegionOfButton(int b) {
    return At(kRegions, b);
}
int SettingChoices::ButtonOfRegion(RegionType r) {
    return IndexOf(kRegions, r);
}
std::optional<LensType> SettingChoices::LensOfButton(int b) {
    return At(kLenses, b);
}
int SettingChoices::ButtonOfLens(LensType l) {
    return IndexOf(kLenses, l);
}
std::optional<SettingMenuPanelType> SettingChoices::MenuPageOfButton(int b) {
    return At(kMenuPages, b);
}
std::optional<SettingMenuPanelType> SettingChoices::VRMenuPageOfButton(int b) {
    return At(kVRMenuPages, b);
}

const char* ToString(SettingMenuPanelType type) {
    switch (type) {
        case SettingMenuPanelType::Menu:
            return "Menu";
        case SettingMenuPanelType::Language:
            return "Language";
        case SettingMenuPanelType::Region:
            return "Region";
        case SettingMenuPanelType::Lens:
            return "Lens";
        case SettingMenuPanelType::Delete:
            return "Delete";
    }
    // Reached only by a number cast to the enum that matches no page.
    return "?";
}

}  // namespace UI

namespace UI::Choices {

const std::vector<ChoiceButtonSpec>& LanguageButtons() {
    // Built on the first call and kept afterwards, so the returned reference stays valid for
    // callers.
    static const std::vector<ChoiceButtonSpec> buttons{{"SimplifiedChinese", "简体中文"},
                                                       {"TraditionalChinese", "繁體中文"},
                                                       {"English", "English"},
                                                       {"Spanish", "Español"}};
    return buttons;
}

const std::vector<ChoiceButtonSpec>& RegionButtons() {
    // The index in a text key belongs to its label, so it moves along if the buttons are
    // reordered, together with kRegions.
    static const std::vector<ChoiceButtonSpec> buttons{
        {"NorthAmerica", "North America", {"region_names", 0}},
        {"Other", "Other regions", {"region_names", 1}}};
    return buttons;
}

const std::vector<ChoiceButtonSpec>& LensButtons() {
    static const std::vector<ChoiceButtonSpec> buttons{
        {"SingleLens", "Single lens", {"lens_names", 0}},
        {"MultiLens", "Two lenses", {"lens_names", 1}}};
    return buttons;
}

}  // namespace UI::Choices
