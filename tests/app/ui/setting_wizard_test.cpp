// The first-run wizard as the application opens it (the real root, rig, canvas and scene flow):
// its timings, the back button, the answers it writes, presses during a change, the closing that
// gives Result once, and where the touch view sits, in the touch and the VR variant.
#include "app/ui/wizard/setting_wizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/scenes/scene_manager.h"
#include "app/settings/config.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/dialogs/dialog.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "app/ui/wizard/vr_setting_wizard.h"
#include "engine/core/files.h"
#include "engine/physics/physics.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/graphic.h"
#include "root_fixture.h"

namespace uitest {
namespace {

using Services::Config;
using Types::LanguageType;
using Types::LensType;
using Types::RegionType;

constexpr double kFrame = 1.0 / 60;

class WizardTest : public RootTest {
  protected:
    // Starts the application on a fresh data folder and runs the start scene into the wizard;
    // returns the frame time at which the wizard's view was made.
    double Enter(bool headMounted) {
        Services::BootstrapOptions options;
        options.headMountedRig = headMounted;
        engine::GameObject* root = Services::BuildApplication(*world, options);
        app = root ? root->GetComponent<Services::AppMain>() : nullptr;
        EXPECT_NE(app, nullptr);
        EXPECT_TRUE(
            StepUntil([] { return Scene::SceneManager::currentName() == "SettingWizard"; }, 20));
        engine::GameObject* scene = Scene::SceneManager::current();
        EXPECT_NE(scene, nullptr);
        touch = scene ? scene->GetComponent<UI::SettingWizard>() : nullptr;
        vr = scene ? scene->GetComponent<UI::VRSettingWizard>() : nullptr;
        EXPECT_TRUE(headMounted ? vr != nullptr : touch != nullptr);
        wizard = headMounted ? static_cast<UI::SettingWizardBase*>(vr) : touch;
        if (wizard)
            wizard->AddEventListener(UI::EventType::Result, [this](const auto&) { ++results; });
        return world->time();
    }
    void StepFor(double seconds) { StepTo(world->time() + seconds); }
    // Waits until the shown step takes presses.
    void Settle() {
        ASSERT_TRUE(StepUntil([&] { return !wizard->changing(); }, 5));
    }

    // --- touch ---
    UI::SettingPanel* Step(int i) const { return touch->panels[static_cast<size_t>(i)].get(); }
    UI::Panel* StepPanel(int i) const { return Step(i)->gameObject().GetComponent<UI::Panel>(); }
    void Answer(int step, int button) { Step(step)->buttons[static_cast<size_t>(button)]->Press(); }
    // --- VR: presses as the rig makes them, whatever the button's state ---
    UI::VRSettingPanel* VRStep(int i) const { return vr->panels[static_cast<size_t>(i)].get(); }
    void Gaze(int step, int button) {
        VRStep(step)->buttons[static_cast<size_t>(button)]->TargetPress();
    }
    // Steps shown (active, not faded out).
    int TouchStepsOnShow() const {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (Step(i)->gameObject().activeSelf() && StepPanel(i)->renderEnabled() &&
                StepPanel(i)->alpha() > 0)
                ++n;
        return n;
    }
    bool BackShown() const {
        auto* image = touch->btnBack->gameObject().GetComponent<engine::Image>();
        return image->enabled() && image->color.a > 0;
    }

    UI::SettingWizardBase* wizard = nullptr;
    UI::SettingWizard* touch = nullptr;
    UI::VRSettingWizard* vr = nullptr;
    int results = 0;
};

TEST_F(WizardTest, TouchTimingsFromOpeningToResult) {
    const double opened = Enter(false);
    ASSERT_TRUE(touch);
    // Opening: 0.5 s, then step 0 takes presses; the back button is hidden and off.
    StepTo(opened + 0.5 - kFrame);
    EXPECT_FALSE(Step(0)->buttonEnabled());
    EXPECT_LT(StepPanel(0)->alpha(), 1);
    StepTo(opened + 0.5);
    EXPECT_TRUE(Step(0)->buttonEnabled());
    EXPECT_FLOAT_EQ(StepPanel(0)->alpha(), 1);
    EXPECT_FLOAT_EQ(touch->childAlpha(), 1);
    EXPECT_FALSE(BackShown());
    EXPECT_FALSE(touch->btnBack->enabled());

    // A forward change: the pause, the old step out, the new step in; presses 0.75 s later.
    struct Phase {
        double at;  // seconds after the press
        float oldAlpha;
        bool newActive;
        bool newButtons;
    };
    for (int step : {0, 1}) {
        const double pressed = world->time();
        Answer(step, 1);
        EXPECT_FALSE(Step(step)->buttonEnabled()) << "off at the press";
        for (const Phase& p :
             {Phase{0.25 - kFrame, 1.0f, false, false}, Phase{0.5, 0.0f, true, false},
              Phase{0.75 - kFrame, 0.0f, true, false}, Phase{0.75, 0.0f, true, true}}) {
            StepTo(pressed + p.at);
            EXPECT_FLOAT_EQ(StepPanel(step)->alpha(), p.oldAlpha)
                << "step " << step << " at " << p.at;
            EXPECT_EQ(Step(step + 1)->gameObject().activeSelf(), p.newActive) << p.at;
            EXPECT_EQ(Step(step + 1)->buttonEnabled(), p.newButtons) << p.at;
        }
        EXPECT_FALSE(StepPanel(step)->renderEnabled()) << "the step left stops rendering";
        EXPECT_FLOAT_EQ(StepPanel(step + 1)->alpha(), 1);
        EXPECT_EQ(touch->current(), step + 1);
        EXPECT_TRUE(BackShown()) << "shown from step 1 on";
        EXPECT_TRUE(touch->btnBack->enabled());
    }

    // The last answer: Result once, 0.25 s + 0.5 s later.
    const double last = world->time();
    Answer(2, 0);
    StepTo(last + 0.75 - kFrame);
    EXPECT_EQ(results, 0);
    EXPECT_GT(touch->childAlpha(), 0);
    StepTo(last + 0.75);
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "TutorialSMP"; }, 5));
    StepFor(1);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(Config::language(), LanguageType::TraditionalChinese);
    EXPECT_EQ(Config::region(), RegionType::Other);
    EXPECT_EQ(Config::lens(), LensType::Mono);
}

TEST_F(WizardTest, BackGoesOneStepAndHidesItselfOnStepZero) {
    Enter(false);
    Settle();
    Answer(0, 2);
    Settle();
    Answer(1, 0);
    Settle();
    ASSERT_EQ(touch->current(), 2);
    touch->btnBack->Press();
    Settle();
    EXPECT_EQ(touch->current(), 1);
    EXPECT_TRUE(BackShown()) << "from step 2 back to 1: the back button stays";
    EXPECT_TRUE(touch->btnBack->enabled());
    EXPECT_EQ(Step(1)->selected(), 0) << "the step shows its answer again";

    const double pressed = world->time();
    touch->btnBack->Press();
    EXPECT_TRUE(touch->btnBack->enabled()) << "still on: the pause comes first";
    StepTo(pressed + 0.25);
    EXPECT_FALSE(touch->btnBack->enabled()) << "switched off at once when leaving step 1";
    StepTo(pressed + 0.5);
    EXPECT_FALSE(BackShown()) << "faded out in 0.25 s";
    Settle();
    EXPECT_EQ(touch->current(), 0);
    EXPECT_EQ(TouchStepsOnShow(), 1);
    EXPECT_EQ(Config::language(), LanguageType::English) << "going back undoes nothing";

    // On step 0 the back button takes nothing, and a back press that gets there anyway is ignored.
    touch->btnBack->Press();
    touch->BackPress();
    StepFor(1);
    EXPECT_EQ(touch->current(), 0);
    EXPECT_FALSE(touch->changing());
}

TEST_F(WizardTest, PressesDuringAStepChangeAreIgnoredAndTheIndexStaysInTheSteps) {
    Enter(false);
    Settle();
    Answer(0, 3);
    Settle();
    Answer(1, 1);
    Settle();
    ASSERT_EQ(touch->current(), 2);
    // Back three times within one change: one change, to step 1.
    touch->btnBack->Press();
    StepFor(0.1);
    touch->btnBack->Press();
    StepFor(0.3);
    touch->btnBack->Press();
    touch->BackPress();
    Settle();
    EXPECT_EQ(touch->current(), 1);
    EXPECT_EQ(TouchStepsOnShow(), 1) << "one step on show";
    // Back from step 1, twice in a row: step 0, never below.
    touch->btnBack->Press();
    touch->BackPress();
    StepFor(0.4);
    touch->BackPress();
    Settle();
    EXPECT_EQ(touch->current(), 0);
    EXPECT_EQ(TouchStepsOnShow(), 1);
    // An answer that slips in during a change (the step's Result) starts nothing more.
    Answer(0, 3);
    StepFor(0.3);
    Step(1)->PressChoice(0);
    Step(0)->PressChoice(1);
    Settle();
    EXPECT_EQ(touch->current(), 1);
    EXPECT_EQ(TouchStepsOnShow(), 1);
    EXPECT_EQ(results, 0);
}

TEST_F(WizardTest, AnsweringAgainAfterBackKeepsTheSecondChoiceAndTheSameChoiceStillAdvances) {
    Enter(false);
    Settle();
    Answer(0, 0);
    Settle();
    Answer(1, 0);
    Settle();
    EXPECT_EQ(Config::region(), RegionType::NorthAmerica);
    touch->btnBack->Press();
    Settle();
    ASSERT_EQ(touch->current(), 1);
    Answer(1, 1);
    Settle();
    EXPECT_EQ(Config::region(), RegionType::Other);
    touch->btnBack->Press();
    Settle();
    Answer(1, 1);  // the choice already selected
    Settle();
    EXPECT_EQ(touch->current(), 2);
    Answer(2, 1);
    ASSERT_TRUE(StepUntil([&] { return results == 1; }, 2));
    EXPECT_EQ(Config::language(), LanguageType::SimplifiedChinese);
    EXPECT_EQ(Config::region(), RegionType::Other);
    EXPECT_EQ(Config::lens(), LensType::Multi);
}

TEST_F(WizardTest, TheTouchViewIsTheScenesRootUnderTheCanvasAndGoesWithTheScene) {
    Enter(false);
    Settle();
    engine::GameObject* view = &touch->gameObject();
    EXPECT_EQ(view, Scene::SceneManager::current()) << "the view sits on the scene's root";
    ASSERT_NE(view->transform().parent(), nullptr);
    EXPECT_EQ(&view->transform().parent()->gameObject(), app->canvas.get());
    engine::Ref<engine::GameObject> gone(view);
    Answer(0, 3);
    Settle();
    Answer(1, 1);
    Settle();
    Answer(2, 0);
    ASSERT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "TutorialSMP"; }, 5));
    StepFor(0.1);
    EXPECT_EQ(gone.get(), nullptr) << "destroyed with the scene";
    EXPECT_EQ(world->FindObject("StepLanguage", true), nullptr);
    EXPECT_EQ(Config::lens(), LensType::Mono);
}

TEST_F(WizardTest, AMessageOverTheWizardStaysOnTopAndTakesTheTouch) {
    Enter(false);
    Settle();
    UI::MessageBox::Show("hello");
    engine::GameObject* ok = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        ok = world->FindObject("OK");
        return ok && UI::MessageBox::Origin()->dialog()->uiEnabled();
    }));
    engine::GameObject* dialog = world->FindObject("Dialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->transform().parent(), touch->gameObject().transform().parent());
    EXPECT_LT(touch->gameObject().transform().GetSiblingIndex(),
              dialog->transform().GetSiblingIndex())
        << "the canvas draws the wizard first, the dialog over it";
    EXPECT_EQ(Touch(ok), ok);
}

// A config.json that lost some values (the rest were kept) brings the user back here: only the
// steps whose settings were lost are asked, in order, with the same timings; with nothing lost
// but the notify state, nothing is asked and Result comes at once.
struct LostCase {
    const char* name;
    const char* config;
    std::vector<int> asked;
    LanguageType lang;
    RegionType region;
    LensType lens;
};

void PrintTo(const LostCase& c, std::ostream* os) {
    *os << c.name;
}

class WizardAfterLoss : public WizardTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(WizardAfterLoss, OnlyTheSettingsThatWereLostAreAskedAgain) {
    const LostCase& c = GetParam();
    ASSERT_TRUE(engine::files::WriteText(data / "config.json", c.config).ok());
    const double opened = Enter(false);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->asked(), c.asked);
    for (int i = 0; i < 3; ++i) {
        const bool first = !c.asked.empty() && i == c.asked.front();
        EXPECT_EQ(Step(i)->gameObject().activeSelf(), first) << "step " << i;
    }
    if (c.asked.empty()) {
        ASSERT_TRUE(StepUntil([&] { return results == 1; }, 1));
        EXPECT_TRUE(log.Contains("SettingWizard: every setting is known; nothing to ask"));
    } else {
        StepTo(opened + 0.5 - kFrame);
        EXPECT_FALSE(Step(c.asked.front())->buttonEnabled());
        StepTo(opened + 0.5);
        EXPECT_TRUE(Step(c.asked.front())->buttonEnabled());
        for (size_t k = 0; k < c.asked.size(); ++k) {
            Settle();
            EXPECT_EQ(touch->current(), static_cast<int>(k));
            EXPECT_EQ(BackShown(), k > 0) << "back from the second step asked on";
            Answer(c.asked[k], 1);
        }
        ASSERT_TRUE(StepUntil([&] { return results == 1; }, 2));
    }
    ASSERT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "TutorialSMP"; }, 5));
    StepFor(1);
    EXPECT_EQ(results, 1);
    // What was kept stays; what was asked holds the answer (button 1 of each step).
    EXPECT_EQ(Config::language(), c.lang);
    EXPECT_EQ(Config::region(), c.region);
    EXPECT_EQ(Config::lens(), c.lens);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, WizardAfterLoss,
    ::testing::Values(
        LostCase{"RegionLost",
                 R"({"version": 1, "lang": 2, "region": "us", "lens": 0, "notifyState": 2})",
                 {1},
                 LanguageType::Spanish,
                 RegionType::Other,
                 LensType::Mono},
        LostCase{"LanguageAndLensLost",
                 R"({"version": 1, "lang": "es", "region": 0, "lens": 7, "notifyState": 2})",
                 {0, 2},
                 LanguageType::TraditionalChinese,
                 RegionType::NorthAmerica,
                 LensType::Multi},
        LostCase{"OnlyTheNotifyStateLost",
                 R"({"version": 1, "lang": 2, "region": 0, "lens": 1, "notifyState": "on"})",
                 {},
                 LanguageType::Spanish,
                 RegionType::NorthAmerica,
                 LensType::Multi}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps after the language speak the language chosen, and so does the dialog, which lives
// for the whole run.
TEST_F(WizardTest, TheStepsAfterTheLanguageAndTheDialogSpeakTheLanguageChosen) {
    struct Case {
        int button;  // on the language step: 0 Simplified, 1 Traditional, 2 English, 3 Spanish
        const char* regionTitle;
        const char* otherRegion;
        const char* ok;
        const char* cancel;
    };
    const std::vector<Case> cases = {
        {3, "¿Dónde estás?", "Otras regiones", "Aceptar", "Cancelar"},
        {0, "您在哪里？", "其他地区", "确定", "取消"},
        {1, "您在哪裡？", "其他地區", "確定", "取消"},
        {2, "Where are you?", "Other regions", "OK", "Cancel"},
    };
    Enter(false);
    Settle();
    auto text = [](engine::GameObject* o, const char* child) {
        engine::GameObject* c = o->FindChild(child);
        engine::Text* t = c ? c->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("(none)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regionTitle);
        Answer(0, c.button);
        Settle();
        ASSERT_EQ(wizard->current(), 1);
        engine::GameObject* region = &Step(1)->gameObject();
        EXPECT_EQ(text(region, "Title"), c.regionTitle);
        EXPECT_EQ(text(region, "Other/Label"), c.otherRegion);
        engine::GameObject* dialog = world->FindObject("Dialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(text(dialog, "OK/OKLabel"), c.ok);
        EXPECT_EQ(text(dialog, "Cancel/CancelLabel"), c.cancel);
        // Back to the language step for the next case.
        touch->btnBack->Press();
        Settle();
        ASSERT_EQ(wizard->current(), 0);
    }
}

// --- VR ---

TEST_F(WizardTest, VRAsksForTheLensToo) {
    Enter(true);
    ASSERT_TRUE(vr);
    ASSERT_EQ(vr->panels.size(), 3u);
    Settle();
    Gaze(0, 3);
    Settle();
    Gaze(1, 0);
    Settle();
    Gaze(2, 1);
    ASSERT_TRUE(StepUntil([&] { return results == 1; }, 2));
    EXPECT_EQ(Config::language(), LanguageType::Spanish);
    EXPECT_EQ(Config::region(), RegionType::NorthAmerica);
    // With the lens the wizard gives all it owes a complete configuration (the notify state is
    // the push registration's; the end-to-end run shows the next start going to the menu).
    EXPECT_EQ(Config::lens(), LensType::Multi);
    ASSERT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "TutorialSMP"; }, 5));
}

TEST_F(WizardTest, VRBackIsOffWhileItMayNotBePressedAndTheCloseGivesOneResult) {
    const double opened = Enter(true);
    ASSERT_TRUE(vr);
    UI::VRButton* back = vr->btnBack.get();
    auto* backCollider = back->gameObject().GetComponent<engine::Collider>();
    EXPECT_FALSE(backCollider->enabled()) << "hidden on step 0";
    StepTo(opened + 0.5);
    EXPECT_TRUE(VRStep(0)->buttons[0]->colliderEnabled());
    back->TargetPress();  // the rig presses whatever it hits; the wizard ignores it here
    Settle();
    EXPECT_EQ(vr->current(), 0);

    const double pressed = world->time();
    Gaze(0, 2);
    for (auto& b : VRStep(0)->buttons) EXPECT_FALSE(b->colliderEnabled());
    StepTo(pressed + 0.75 - kFrame);
    EXPECT_FALSE(backCollider->enabled()) << "takes presses only when its fade-in ends";
    StepTo(pressed + 0.75);
    EXPECT_TRUE(backCollider->enabled());
    EXPECT_TRUE(back->colliderEnabled());
    Gaze(1, 1);
    Settle();

    // The last answer: the back collider goes off at once; presses of the back button and of the
    // answer again during the close change nothing, and the scene changes once.
    Gaze(2, 0);
    EXPECT_FALSE(backCollider->enabled());
    for (int i = 0; i < 4; ++i) {
        back->TargetPress();
        Gaze(2, 0);
        StepFor(0.2);
    }
    ASSERT_TRUE(StepUntil([] { return Scene::SceneManager::currentName() == "TutorialSMP"; }, 5));
    StepFor(1);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(log.Count("LoadPrefabAsync Prefabs/TutorialSMP"), 1);
    EXPECT_EQ(log.Count("Result"), 1);
    EXPECT_EQ(Config::lens(), LensType::Mono);
}

TEST_F(WizardTest, VRBackFromStepOneHidesTheBackButtonAgain) {
    Enter(true);
    Settle();
    Gaze(0, 1);
    Settle();
    UI::VRButton* back = vr->btnBack.get();
    back->TargetPress();
    back->TargetPress();  // twice: one change
    Settle();
    EXPECT_EQ(vr->current(), 0);
    EXPECT_FALSE(back->colliderEnabled());
    EXPECT_FALSE(back->gameObject().GetComponent<engine::Collider>()->enabled());
    EXPECT_EQ(VRStep(0)->selected(), 1);
    EXPECT_EQ(Config::language(), LanguageType::TraditionalChinese);
}

}  // namespace
}  // namespace uitest
