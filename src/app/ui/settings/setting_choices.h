#pragma once
// Which button of a choice panel means which setting, and the buttons themselves (name, label,
// text-table entry), which the wizard and the settings views both show. The buttons are ordered
// for the user (Simplified Chinese, Traditional Chinese, English, Spanish; North America, Other;
// single-lens, multi-lens), which is not the order of the enums, so every mapping is spelled out
// here and a button index is never cast to an enum. Out of the table: no value (nothing changes)
// or -1 (no button).
#include <optional>
#include <string>
#include <vector>

#include "app/records/types.h"

namespace UI {

// Pages of the settings view; the menu page's buttons open them.
enum class SettingMenuPanelType : int32_t {
    Menu = 0,
    Language = 1,
    Region = 2,
    Lens = 3,
    Delete = 4,
};

struct SettingChoices {
    static std::optional<Types::LanguageType> LanguageOfButton(int button);
    static int ButtonOfLanguage(Types::LanguageType language);
    static std::optional<Types::RegionType> RegionOfButton(int button);
    static int ButtonOfRegion(Types::RegionType region);
    static std::optional<Types::LensType> LensOfButton(int button);
    static int ButtonOfLens(Types::LensType lens);
    // The touch menu page: Language, Region, Lens, Delete.
    static std::optional<SettingMenuPanelType> MenuPageOfButton(int button);
    // The VR menu page: Language, Region.
    static std::optional<SettingMenuPanelType> VRMenuPageOfButton(int button);
};

const char* ToString(SettingMenuPanelType type);

}  // namespace UI

namespace UI::Choices {

// An entry of the text table (block id, index): the label shows it in the active language and
// follows a change of language. An empty id: the label keeps its own words.
struct TextKey {
    std::string id;
    int index = 0;
};

struct ChoiceButtonSpec {
    std::string name;   // the button object's name (script PATHs use it)
    std::string label;  // what it says without a text table
    TextKey text{};
};

// The buttons of the three choice pages, in the order of the mappings above. Each language is
// named in its own words, so it keeps them whatever the language shown.
const std::vector<ChoiceButtonSpec>& LanguageButtons();
const std::vector<ChoiceButtonSpec>& RegionButtons();
const std::vector<ChoiceButtonSpec>& LensButtons();
// The language page's caption: "language" in the languages offered.
inline constexpr const char* kLanguageCaption = "Idioma · 語言 · 语言";
}  // namespace UI::Choices
