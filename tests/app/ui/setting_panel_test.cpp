// The choice panels and their companions: which button means which setting (the buttons' order
// is not the enums'), the selection pictures, the switch of the buttons, the region maps, and the
// set-up faults (too few "on" pictures, a selection past the buttons), in both variants.
#include "app/ui/settings/setting_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/settings/config.h"
#include "app/ui/panels/d3_utils.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/settings/setting_choices.h"
#include "app/ui/settings/setting_panel_companions.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/graphic.h"
#include "root_fixture.h"

namespace uitest {
namespace {

using Types::LanguageType;
using Types::LensType;
using Types::RegionType;
using UI::SettingMenuPanelType;

// The sprite takes the name of the texture it is made from, and PictureOf reads that name back. A
// test can therefore tell which picture a button shows by comparing strings such as "off1" and
// "on1".
std::shared_ptr<engine::Sprite> Picture(const char* name) {
    auto t = engine::Texture2D::Create(4, 4);
    t->setName(name);
    return engine::Sprite::Create(t);
}

// The VR variant keeps its pictures as bare textures on materials, so the name sits on the texture
// itself, where TextureOf looks for it.
std::shared_ptr<engine::Texture2D> Texture(const char* name) {
    auto t = engine::Texture2D::Create(4, 4);
    t->setName(name);
    return t;
}

// Config is the store of this world; the folders are the fixture's temporary ones.
class ChoicePanelTest : public RootTest {
  protected:
    // GoogleTest builds a new fixture for each test, so each one starts with a new Config. The
    // static Config accessors read what the buttons wrote without the tests passing this object
    // around.
    ChoicePanelTest() : config(std::make_unique<Services::Config>()) {}

    // A touch panel of n buttons, each with its own picture "off<i>"; m "on" pictures "on<i>".
    // The companion C (if any) is added after the panel, as the templates do.
    template <class Companion = void>
    UI::SettingPanel* Touch(int n, int m, std::vector<engine::Button*>* out = nullptr) {
        // The batch lasts until the function returns, which holds back the components' set-up
        // until then. The buttons, the "on" pictures and the companion are all added after the
        // panel component, so without the batch the panel would be set up with empty lists and the
        // length check would have nothing to compare.
        engine::World::AwakeBatch batch(*world);
        engine::GameObject* obj = world->CreateObject("Choice");
        obj->AddComponent<UI::Panel>();
        auto* panel = obj->AddComponent<UI::SettingPanel>();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* b = world->CreateObject("B" + std::to_string(i), &obj->transform());
            b->AddComponent<engine::Image>()->sprite = Picture(("off" + std::to_string(i)).c_str());
            auto* button = b->AddComponent<engine::Button>();
            panel->buttons.emplace_back(button);
            // The raw pointers are appended, not assigned, so a caller that reuses one vector for
            // several panels must clear it between calls.
            if (out) out->push_back(button);
        }
        for (int i = 0; i < m; ++i)
            panel->onImages.push_back(Picture(("on" + std::to_string(i)).c_str()));
        // With the default void there is no component to add. The constexpr test discards the call
        // at compile time, because AddComponent<void> could not be instantiated.
        if constexpr (!std::is_void_v<Companion>) obj->AddComponent<Companion>();
        return panel;
    }

    // Builds the same choice as Touch from 3D parts: a quad with a material for the picture and a
    // box collider for the gaze ray. There is no out list, since the tests press these through
    // panel->buttons.
    template <class Companion = void>
    UI::VRSettingPanel* VR(int n, int m) {
        engine::World::AwakeBatch batch(*world);
        engine::GameObject* obj = world->CreateObject("VRChoice");
        obj->AddComponent<UI::VRPanel>();
        auto* panel = obj->AddComponent<UI::VRSettingPanel>();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* b = world->CreateObject("B" + std::to_string(i), &obj->transform());
            auto* r = b->AddComponent<engine::MeshRenderer>();
            r->mesh = engine::Mesh::Quad(1, 1);
            // The material has to be in place before the next line, which reaches it through the
            // renderer to set the picture. One is created per button, so that changing one
            // button's picture leaves the others alone.
            r->setMaterial(engine::Material::Create("Spherecast/GazeButton"));
            r->material()->setMainTexture(Texture(("off" + std::to_string(i)).c_str()));
            b->AddComponent<engine::BoxCollider>();
            panel->buttons.emplace_back(b->AddComponent<UI::VRButton>());
        }
        for (int i = 0; i < m; ++i)
            panel->onImages.push_back(Texture(("on" + std::to_string(i)).c_str()));
        if constexpr (!std::is_void_v<Companion>) obj->AddComponent<Companion>();
        return panel;
    }

    // A missing image or sprite gives an empty string, so the comparison fails with a readable
    // message instead of dereferencing null. The index is not checked: i must be from 0 to one
    // below the number of buttons.
    static std::string PictureOf(const UI::SettingPanel& p, int i) {
        auto* image = p.buttons[static_cast<size_t>(i)]->gameObject().GetComponent<engine::Image>();
        return image && image->sprite ? image->sprite->name : "";
    }
    static std::string TextureOf(const UI::VRSettingPanel& p, int i) {
        auto t = UI::D3Utils::GetTexture(&p.buttons[static_cast<size_t>(i)]->gameObject());
        return t ? t->name() : "";
    }
    // The listener holds n by reference, so the counter must outlive the events it counts. The
    // value returned is the count at registration, before any event; the tests ignore it and read
    // their own variable later. Taking the base class lets one helper serve both variants.
    static int Count(UI::SettingPanelBase& p, UI::EventType type, int& n) {
        p.AddEventListener(type, [&n](const auto&) { ++n; });
        return n;
    }

    std::unique_ptr<Services::Config> config;
};

// --- the mappings, as tables ---

TEST(SettingChoices, ButtonsMapToSettingsByTheirOwnOrderNotTheEnums) {
    // Each pair is checked in both directions below. A change to one of the two mappings alone
    // would make a panel write one language and preselect another.
    const std::vector<std::pair<int, LanguageType>> languages{{0, LanguageType::SimplifiedChinese},
                                                              {1, LanguageType::TraditionalChinese},
                                                              {2, LanguageType::English},
                                                              {3, LanguageType::Spanish}};
    for (auto [button, language] : languages) {
        EXPECT_EQ(UI::SettingChoices::LanguageOfButton(button), language) << button;
        EXPECT_EQ(UI::SettingChoices::ButtonOfLanguage(language), button) << button;
    }
    for (auto [button, region] :
         {std::pair{0, RegionType::NorthAmerica}, std::pair{1, RegionType::Other}}) {
        EXPECT_EQ(UI::SettingChoices::RegionOfButton(button), region);
        EXPECT_EQ(UI::SettingChoices::ButtonOfRegion(region), button);
    }
    for (auto [button, lens] : {std::pair{0, LensType::Mono}, std::pair{1, LensType::Multi}}) {
        EXPECT_EQ(UI::SettingChoices::LensOfButton(button), lens);
        EXPECT_EQ(UI::SettingChoices::ButtonOfLens(lens), button);
    }
    // The touch menu has four pages and the VR menu only the first two of them, which is why the
    // two menus have separate lookups and different limits.
    const std::vector<SettingMenuPanelType> touchMenu{
        SettingMenuPanelType::Language, SettingMenuPanelType::Region, SettingMenuPanelType::Lens,
        SettingMenuPanelType::Delete};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(UI::SettingChoices::MenuPageOfButton(i), touchMenu[static_cast<size_t>(i)]);
    EXPECT_EQ(UI::SettingChoices::VRMenuPageOfButton(0), SettingMenuPanelType::Language);
    EXPECT_EQ(UI::SettingChoices::VRMenuPageOfButton(1), SettingMenuPanelType::Region);
    // Outside the tables: nothing.
    EXPECT_EQ(UI::SettingChoices::ButtonOfLanguage(LanguageType::None), -1);
    // A setting not yet chosen maps to -1, the same value a panel's selected() gives when nothing
    // is selected, so a companion's lookup and the panel agree on "none".
    EXPECT_EQ(UI::SettingChoices::ButtonOfRegion(RegionType::None), -1);
    EXPECT_EQ(UI::SettingChoices::ButtonOfLens(LensType::None), -1);
    // With four languages the valid buttons are 0 to 3. The values tried are one below the range,
    // the first one past it and one well past it.
    for (int b : {-1, 4, 9}) EXPECT_FALSE(UI::SettingChoices::LanguageOfButton(b)) << b;
    EXPECT_FALSE(UI::SettingChoices::RegionOfButton(2));
    EXPECT_FALSE(UI::SettingChoices::LensOfButton(2));
    EXPECT_FALSE(UI::SettingChoices::MenuPageOfButton(4));
    EXPECT_FALSE(UI::SettingChoices::VRMenuPageOfButton(2));
}

// The one table of buttons the wizard and the settings show stands where the mapping says: the
// button a setting maps to is the one named for it, labelled in its own words.
TEST(SettingChoices, EachButtonOfTheSharedTablesIsTheOneItsSettingMapsTo) {
    const struct {
        LanguageType language;
        const char* name;
        const char* label;
    } languages[] = {{LanguageType::SimplifiedChinese, "SimplifiedChinese", "简体中文"},
                     {LanguageType::TraditionalChinese, "TraditionalChinese", "繁體中文"},
                     {LanguageType::English, "English", "English"},
                     {LanguageType::Spanish, "Spanish", "Español"}};
    const auto& languageButtons = UI::Choices::LanguageButtons();
    // The sizes are asserted before any lookup, so an added or dropped button stops the test here
    // rather than showing up as a wrong name further down.
    ASSERT_EQ(languageButtons.size(), 4u);
    for (const auto& c : languages) {
        // The lookup uses at() on purpose with the cast: a mapping of -1 becomes the largest
        // size_t, and at() then throws, failing the test, where operator[] would read outside the
        // table.
        const auto& b = languageButtons.at(
            static_cast<size_t>(UI::SettingChoices::ButtonOfLanguage(c.language)));
        EXPECT_EQ(b.name, c.name);
        EXPECT_EQ(b.label, c.label) << c.name;
    }
    const auto& regions = UI::Choices::RegionButtons();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(
        regions
            .at(static_cast<size_t>(UI::SettingChoices::ButtonOfRegion(RegionType::NorthAmerica)))
            .name,
        "NorthAmerica");
    EXPECT_EQ(
        regions.at(static_cast<size_t>(UI::SettingChoices::ButtonOfRegion(RegionType::Other))).name,
        "Other");
    const auto& lenses = UI::Choices::LensButtons();
    ASSERT_EQ(lenses.size(), 2u);
    EXPECT_EQ(lenses.at(static_cast<size_t>(UI::SettingChoices::ButtonOfLens(LensType::Mono))).name,
              "SingleLens");
    EXPECT_EQ(
        lenses.at(static_cast<size_t>(UI::SettingChoices::ButtonOfLens(LensType::Multi))).name,
        "MultiLens");
}

TEST_F(ChoicePanelTest, EachLanguageButtonWritesItsLanguageAndIsPreselectedByIt) {
    const std::vector<LanguageType> expected{LanguageType::SimplifiedChinese,
                                             LanguageType::TraditionalChinese,
                                             LanguageType::English, LanguageType::Spanish};
    for (int i = 0; i < 4; ++i) {
        // The press in the previous turn left its language in Config. Without this reset the turn
        // for button 1 would open with button 0 preselected, and the check for -1 would fail.
        Services::Config::setLanguage(LanguageType::None);
        std::vector<engine::Button*> buttons;
        UI::SettingPanel* panel = Touch<UI::SettingPanelLanguage>(4, 4, &buttons);
        EXPECT_EQ(panel->selected(), -1) << "no language yet: no selection";
        buttons[static_cast<size_t>(i)]->Press();
        EXPECT_EQ(Services::Config::language(), expected[static_cast<size_t>(i)]) << "button " << i;
        // A new panel (the settings opened later) shows the choice.
        UI::SettingPanel* again = Touch<UI::SettingPanelLanguage>(4, 4);
        // The second panel knows nothing of the first; the choice travels through Config. For i =
        // 2 the press stores English, the companion maps English back to button 2, and the panel
        // shows "on2" there.
        EXPECT_EQ(again->selected(), i);
        EXPECT_EQ(PictureOf(*again, i), "on" + std::to_string(i));
    }
}

TEST_F(ChoicePanelTest, RegionAndLensButtonsWriteTheirValuesInBothVariants) {
    struct Case {
        int button;
        RegionType region;
        LensType lens;
    };
    for (const Case& c : {Case{0, RegionType::NorthAmerica, LensType::Mono},
                          Case{1, RegionType::Other, LensType::Multi}}) {
        std::vector<engine::Button*> buttons;
        Touch<UI::SettingPanelRegion>(2, 2, &buttons);
        buttons[static_cast<size_t>(c.button)]->Press();
        EXPECT_EQ(Services::Config::region(), c.region);
        // Touch appends to the list. Left uncleared, it would hold the two region buttons first,
        // and the index below would press one of those instead of a lens button.
        buttons.clear();
        Touch<UI::SettingPanelLens>(2, 2, &buttons);
        buttons[static_cast<size_t>(c.button)]->Press();
        EXPECT_EQ(Services::Config::lens(), c.lens);
    }
    // The VR variant, pressed the way the rig presses a gaze button.
    for (const Case& c : {Case{1, RegionType::Other, LensType::Multi},
                          Case{0, RegionType::NorthAmerica, LensType::Mono}}) {
        UI::VRSettingPanel* region = VR<UI::VRSettingPanelRegion>(2, 2);
        region->buttons[static_cast<size_t>(c.button)]->TargetPress();
        EXPECT_EQ(Services::Config::region(), c.region);
        // The lens companion is the same class in both variants, while the region has one for
        // each.
        UI::VRSettingPanel* lens = VR<UI::SettingPanelLens>(2, 2);
        // This holds in both turns because of the order of the cases. The touch loop ends on
        // Multi, the first VR turn presses Multi again, and only the second turn, after this
        // check, presses Mono. With the cases the other way round, the second panel would open on
        // button 0.
        EXPECT_EQ(lens->selected(), 1) << "preselected: the lens chosen last was Multi";
        lens->buttons[static_cast<size_t>(c.button)]->TargetPress();
        EXPECT_EQ(Services::Config::lens(), c.lens);
    }
}

TEST_F(ChoicePanelTest, TheMenuPagesRememberThePageToOpen) {
    for (int i = 0; i < 4; ++i) {
        std::vector<engine::Button*> buttons;
        // The menu pages have no "on" pictures: a press there opens a page and leaves no marked
        // choice.
        UI::SettingPanel* panel = Touch<UI::SettingPanelMenu>(4, 0, &buttons);
        auto* menu = panel->gameObject().GetComponent<UI::SettingPanelMenu>();
        // Menu as the result means that no page has been picked yet. Each turn needs a new panel
        // to start from that state.
        EXPECT_EQ(menu->result(), SettingMenuPanelType::Menu);
        buttons[static_cast<size_t>(i)]->Press();
        // Dereferencing the lookup is valid here because the touch menu has an entry for each of
        // the indexes 0 to 3.
        EXPECT_EQ(menu->result(), *UI::SettingChoices::MenuPageOfButton(i));
    }
    UI::VRSettingPanel* vr = VR<UI::VRSettingPanelMenu>(2, 0);
    auto* menu = vr->gameObject().GetComponent<UI::VRSettingPanelMenu>();
    vr->buttons[1]->TargetPress();
    EXPECT_EQ(menu->result(), SettingMenuPanelType::Region);
    EXPECT_TRUE(log.Contains("1")) << "the VR menu logs the pressed index";
}

// --- selection and pictures ---

TEST_F(ChoicePanelTest, PressingTheSelectedButtonAgainRaisesResultAndChangesNoPicture) {
    std::vector<engine::Button*> buttons;
    UI::SettingPanel* panel = Touch(3, 3, &buttons);
    int results = 0;
    Count(*panel, UI::EventType::Result, results);
    buttons[1]->Press();
    EXPECT_EQ(PictureOf(*panel, 1), "on1");
    // The repeated press must still raise Result, because the wizard moves on by it: a user who
    // goes back and confirms the same answer would otherwise be stuck on that step.
    buttons[1]->Press();
    EXPECT_EQ(results, 2);
    EXPECT_EQ(PictureOf(*panel, 1), "on1");
    // A change of selection touches two pictures: button 1 returns to "off1", the picture it was
    // built with, and button 2 takes "on2".
    buttons[2]->Press();
    EXPECT_EQ(PictureOf(*panel, 1), "off1") << "the previous selection gets its own picture back";
    EXPECT_EQ(PictureOf(*panel, 2), "on2");
    EXPECT_EQ(panel->selected(), 2);
}

TEST_F(ChoicePanelTest, WithoutOnImagesPicturesNeverChangeButSelectionWorks) {
    std::vector<engine::Button*> buttons;
    UI::SettingPanel* panel = Touch(2, 0, &buttons);
    int results = 0;
    Count(*panel, UI::EventType::Result, results);
    buttons[0]->Press();
    buttons[1]->Press();
    EXPECT_EQ(results, 2);
    EXPECT_EQ(panel->selected(), 1);
    EXPECT_EQ(PictureOf(*panel, 0), "off0");
    EXPECT_EQ(PictureOf(*panel, 1), "off1");
    // An empty list means the panel shows no selection pictures at all, so it is not reported as a
    // length mismatch, although 0 differs from 2.
    EXPECT_FALSE(log.ContainsPart("Is different length"));
}

TEST_F(ChoicePanelTest, TooFewOnImagesIsLoggedAndNeverReadsPastThem) {
    std::vector<engine::Button*> buttons;
    // Four buttons with two "on" pictures: indexes 0 and 1 can show a selection, 2 and 3 cannot.
    // The mismatch also makes the panel keep no default pictures, which decides what the presses
    // below can restore.
    UI::SettingPanel* panel = Touch(4, 2, &buttons);
    EXPECT_TRUE(log.Contains("Is different length of the buttons and onImages"));
    EXPECT_FALSE(panel->hasDefaultImages());
    buttons[1]->Press();
    EXPECT_EQ(PictureOf(*panel, 1), "on1");
    buttons[3]->Press();  // no "on" picture for this one
    // The selection itself does not depend on the pictures, so it moves to 3 even though nothing
    // on the screen shows it.
    EXPECT_EQ(panel->selected(), 3);
    EXPECT_EQ(PictureOf(*panel, 3), "off3");
    EXPECT_EQ(PictureOf(*panel, 1), "on1") << "no default pictures kept: none restored";

    UI::VRSettingPanel* vr = VR(3, 1);
    vr->buttons[2]->TargetPress();
    EXPECT_EQ(vr->selected(), 2);
    EXPECT_EQ(TextureOf(*vr, 2), "off2");
}

TEST_F(ChoicePanelTest, APreselectionPastTheButtonsIsLoggedAndChangesNothing) {
    UI::SettingPanel* panel = Touch(2, 2);
    // Only 0 and 1 are valid with two buttons. The value 5 is refused whole, so the selection
    // stays at -1 rather than being cut down to the last button.
    panel->setSelected(5);
    EXPECT_EQ(panel->selected(), -1);
    EXPECT_TRUE(log.ContainsPart("selection 5 is not one of its 2 buttons"));
    // A companion whose configured value names a button the panel lacks (Spanish is button 3).
    Services::Config::setLanguage(LanguageType::Spanish);
    // The language has to be set before the panel is built, since the companion reads Config
    // during set-up. Spanish maps to button 3, which goes through the same range check as the
    // direct call above.
    UI::VRSettingPanel* vr = VR<UI::SettingPanelLanguage>(2, 2);
    EXPECT_EQ(vr->selected(), -1);
    EXPECT_TRUE(log.ContainsPart("selection 3 is not one of its 2 buttons"));
    EXPECT_EQ(TextureOf(*vr, 0), "off0");
    EXPECT_EQ(TextureOf(*vr, 1), "off1");
}

TEST_F(ChoicePanelTest, SwitchingTheButtonsRaisesChangeEnabledOnlyOnAChange) {
    std::vector<engine::Button*> buttons;
    UI::SettingPanel* panel = Touch(2, 2, &buttons);
    UI::VRSettingPanel* vr = VR(2, 2);
    int touchChanges = 0, vrChanges = 0;
    Count(*panel, UI::EventType::ChangeEnabled, touchChanges);
    Count(*vr, UI::EventType::ChangeEnabled, vrChanges);
    // Panels start with their buttons on, so this asks for the state they already have and must
    // raise no event.
    panel->SetButtonEnabled(true);
    vr->SetButtonEnabled(true);
    EXPECT_EQ(touchChanges + vrChanges, 0) << "already on";
    panel->SetButtonEnabled(false);
    vr->SetButtonEnabled(false);
    EXPECT_EQ(touchChanges, 1);
    EXPECT_EQ(vrChanges, 1);
    for (auto* b : buttons) EXPECT_FALSE(b->enabled());
    // Both the button's own state and the collider component are checked, since the gaze ray meets
    // the collider and not the button.
    for (auto& b : vr->buttons) {
        EXPECT_FALSE(b->colliderEnabled());
        EXPECT_FALSE(b->gameObject().GetComponent<engine::Collider>()->enabled())
            << "the gaze ray passes it by";
    }
    // The listener is added after the switch, so it counts only what the press below causes.
    int results = 0;
    Count(*panel, UI::EventType::Result, results);
    buttons[0]->Press();
    EXPECT_EQ(results, 0) << "a switched-off button takes no touch";
}

TEST_F(ChoicePanelTest, ALanguageNotChosenShowsNoSelectionAndButtonTwoIsEnglish) {
    std::vector<engine::Button*> buttons;
    UI::SettingPanel* panel = Touch<UI::SettingPanelLanguage>(4, 4, &buttons);
    EXPECT_EQ(panel->selected(), -1);
    // With no selection, none of the buttons may show an "on" picture, although all four are
    // available.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PictureOf(*panel, i), "off" + std::to_string(i));
    buttons[2]->Press();
    EXPECT_EQ(Services::Config::language(), LanguageType::English);
}

// --- region maps ---

TEST_F(ChoicePanelTest, RegionMapsFollowThePanelWithTheSelectionAtFullAndTheOtherAtHalf) {
    std::vector<engine::Button*> buttons;
    UI::SettingPanel* panel = Touch(2, 2, &buttons);
    std::vector<engine::Image*> maps;
    {
        // Touch has already set its panel up, so the companion is added late and needs a batch of
        // its own: its maps are filled in after AddComponent and must be there when it is set up.
        engine::World::AwakeBatch batch(*world);
        auto* region = panel->gameObject().AddComponent<UI::SettingPanelRegion>();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* m =
                world->CreateObject("Map" + std::to_string(i), &panel->gameObject().transform());
            maps.push_back(m->AddComponent<engine::Image>());
            region->maps.emplace_back(maps.back());
        }
    }
    // The maps start invisible and get their first visible alpha from a change of the panel's
    // alpha.
    EXPECT_EQ(maps[0]->color.a, 0);
    buttons[1]->Press();
    EXPECT_EQ(Services::Config::region(), RegionType::Other);
    auto* base = panel->gameObject().GetComponent<UI::Panel>();
    // The alpha is set on the Panel beside the choice panel, and the maps follow it. With button 1
    // selected, map 1 takes the full 0.8 and map 0 takes half of it, 0.4.
    base->setAlpha(0.8f);
    EXPECT_FLOAT_EQ(maps[1]->color.a, 0.8f);
    EXPECT_FLOAT_EQ(maps[0]->color.a, 0.4f);
    // Showing the panel again hides both maps, the selected one included, even though the panel's
    // alpha was last set to 0.8.
    panel->OnShow();
    EXPECT_EQ(maps[0]->color.a, 0);
    EXPECT_EQ(maps[1]->color.a, 0);

    UI::VRSettingPanel* vr = VR(2, 2);
    std::vector<engine::GameObject*> vrMaps;
    {
        // The VR companion holds its maps as game objects rather than images, and their alpha is
        // read from the colour of each one's material, so each map is given a material of its own.
        engine::World::AwakeBatch batch(*world);
        auto* region = vr->gameObject().AddComponent<UI::VRSettingPanelRegion>();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* m =
                world->CreateObject("VRMap" + std::to_string(i), &vr->gameObject().transform());
            auto* r = m->AddComponent<engine::MeshRenderer>();
            r->setMaterial(engine::Material::Create("Spherecast/Unlit"));
            vrMaps.push_back(m);
            region->maps.emplace_back(m);
        }
    }
    EXPECT_EQ(Services::Config::region(), RegionType::Other);
    // This panel was built without a companion and so had no selection. The companion added above
    // read the region that the touch button stored earlier in the test, Other, and selected button
    // 1.
    EXPECT_EQ(vr->selected(), 1) << "preselected from the configuration";
    vr->gameObject().GetComponent<UI::VRPanel>()->setAlpha(0.8f);
    EXPECT_FLOAT_EQ(vrMaps[1]->GetComponent<engine::MeshRenderer>()->material()->color().a, 0.8f);
    EXPECT_FLOAT_EQ(vrMaps[0]->GetComponent<engine::MeshRenderer>()->material()->color().a, 0.4f);
}

TEST_F(ChoicePanelTest, ACompanionWithoutItsPanelIsASetUpErrorNotACrash) {
    {
        // The batch lets both components be in place before either is set up, so the error comes
        // from the kind of panel and not from the order of adding. A setting panel is present, but
        // of the VR variant, which this companion does not accept.
        engine::World::AwakeBatch batch(*world);
        engine::GameObject* obj = world->CreateObject("Lonely");
        obj->AddComponent<UI::VRSettingPanel>();
        obj->AddComponent<UI::SettingPanelRegion>();  // wants the touch panel
    }
    EXPECT_TRUE(log.Contains("not add component"));
}

}  // namespace
}  // namespace uitest
