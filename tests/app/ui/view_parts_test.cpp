// The parts check of the views built on the shared flows: a view made with parts missing names
// every one of them in a single error line, and still runs with what it has; a complete view
// logs nothing of the kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/setting_menu/vr_setting_menu.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/wizard/setting_wizard.h"
#include "engine/ui2d/button.h"
#include "support/test_support.h"

namespace uitest {
namespace {

class ViewPartsTest : public sctest::WorldTest {
  protected:
    // Steps until the given time has passed. The 1e-9 keeps a rounding remainder in the summed
    // step times from causing one step too many.
    void StepFor(double seconds) {
        const double end = world->time() + seconds;
        while (world->time() + 1e-9 < end) world->Step();
    }
    // Counts lines and not parts, so a view that names three parts in one line gives 1, and one
    // that repeats its complaint gives more.
    int MissingLines() const {
        int n = 0;
        for (const std::string& t : log.Texts())
            if (t.find("missing parts") != std::string::npos) ++n;
        return n;
    }
    // A touch wizard of `steps` steps; withFade[i] false leaves step i without its Panel.
    UI::SettingWizard* Wizard(const std::vector<bool>& withFade, bool withBack) {
        // The batch stays open until the function returns, so the wizard wakes with its steps and
        // back button already assigned and its parts check sees the finished set.
        engine::World::AwakeBatch batch(*world);
        engine::GameObject* root = world->CreateObject("SettingWizard");
        for (size_t i = 0; i < withFade.size(); ++i) {
            engine::GameObject* step = world->CreateObject("Step" + std::to_string(i));
            auto* choice = step->AddComponent<UI::SettingPanel>();
            engine::GameObject* b = world->CreateObject("Choice", &step->transform());
            b->AddComponent<engine::Image>();
            choice->buttons = {b->AddComponent<engine::Button>()};
            if (withFade[i]) step->AddComponent<UI::Panel>();
            // The list is a member and is not emptied here, so call Wizard once per test; a second
            // call would hand the first wizard's steps to the new one as well.
            steps.push_back(choice);
        }
        auto* wizard = root->AddComponent<UI::SettingWizard>();
        for (auto* s : steps) wizard->panels.emplace_back(s);
        // Without a back button wizard->btnBack simply stays unset, which is the gap the parts
        // check has to name.
        if (withBack) {
            engine::GameObject* back = world->CreateObject("BtnBack");
            back->AddComponent<engine::Image>();
            wizard->btnBack = back->AddComponent<engine::Button>();
        }
        return wizard;
    }
    std::vector<UI::SettingPanel*> steps;
};

struct MissingCase {
    const char* name;
    std::vector<bool> withFade;
    bool withBack;
    const char* line;  // the one error line; empty: none
};

class WizardParts : public ViewPartsTest, public ::testing::WithParamInterface<MissingCase> {};

// Runs a wizard for a second and reads the log. Step 0 has its fade panel in each case, so it must
// be shown whether or not other parts are missing.
TEST_P(WizardParts, OneLineNamesEveryMissingPartAndStepZeroStillShows) {
    const MissingCase& c = GetParam();
    Wizard(c.withFade, c.withBack);
    StepFor(1.0);
    // Tests the first character, so an empty string selects the branch that expects no line at
    // all.
    if (*c.line) {
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(MissingLines(), 1) << "logged once, not per use";
    } else {
        EXPECT_EQ(MissingLines(), 0);
    }
    EXPECT_TRUE(log.Contains("SettingWizard step 0 shown"))
        << "the wizard runs with the parts it has";
}

// The last case combines two gaps to fix the order within the line: btnBack first, then the step
// by its index. withFade {true, false} leaves out the second step's panel, hence panels[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, WizardParts,
    ::testing::Values(MissingCase{"Complete", {true, true}, true, ""},
                      MissingCase{
                          "NoBack", {true, true}, false, "SettingWizard: missing parts: btnBack"},
                      MissingCase{"NoBackNorSecondFade",
                                  {true, false},
                                  false,
                                  "SettingWizard: missing parts: btnBack, panels[1] fade group"}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu expects three pages and gets one. That page has its VRPanel but no choice panel, so
// entry 0 is reported for that part, while entries 1 and 2 are reported as missing altogether.
TEST_F(ViewPartsTest, ASettingsViewShortOfPagesNamesThemAndItsBackButtonOnce) {
    UI::VRSettingMenu* menu = nullptr;
    {
        engine::World::AwakeBatch batch(*world);
        engine::GameObject* root = world->CreateObject("VRSettingMenuView");
        engine::GameObject* page = world->CreateObject("PanelMenu");
        page->AddComponent<UI::VRPanel>();
        menu = root->AddComponent<UI::VRSettingMenu>();
        menu->panels = {page};
    }
    StepFor(1.0);
    EXPECT_TRUE(
        log.Contains("VRSettingMenuView: missing parts: btnBack, panels[0] choice panel, "
                     "panels[1], panels[2]"));
    EXPECT_EQ(MissingLines(), 1);
    EXPECT_TRUE(log.Contains("FadeInCallback")) << "the view opens with what it has";
    // The menu must also count as opened, so the missing pages and back button do not hold up its
    // opening fade.
    EXPECT_TRUE(menu->opened());
}

}  // namespace
}  // namespace uitest
