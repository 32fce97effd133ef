// The settings view in the real root: opening, page changes and their timings, values written
// from the pages, the close with its single Result, presses during a change, where the touch
// view lives, config.json written when anything changed, and the VR variant's back button.
#include <gtest/gtest.h>

#include <string>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/settings/setting_panel_base.h"
#include "settings_fixture.h"

namespace uitest {
namespace {

using UI::SettingMenuPanelType;

class SettingMenuTest : public SettingsTest {
  protected:
    void SetUp() override {
        // A fatal failure inside a helper only leaves that helper. The macro makes SetUp return as
        // well, and gtest then skips the test body, so no test runs on a root that did not start.
        ASSERT_NO_FATAL_FAILURE(StartRoot());
        // Known starting values make the later presses real changes: MultiLens differs from Mono
        // and NorthAmerica from Other. They are set before any settings view opens.
        Services::Config::setLanguage(Types::LanguageType::English);
        Services::Config::setRegion(Types::RegionType::Other);
        Services::Config::setLens(Types::LensType::Mono);
        Services::Config::setNotifyEnabled(Types::ActiveState::Enabled);
    }
    // Returns null when the object or its Panel is absent. Callers dereference the result
    // directly, so they must name a page that exists at that moment.
    UI::Panel* PagePanel(const char* name) const {
        engine::GameObject* o = world->FindObject(name, true);
        return o ? o->GetComponent<UI::Panel>() : nullptr;
    }
    // False stands for buttons switched off and also for a page that is not there, while true
    // proves both that the page exists and that it takes presses.
    bool PageButtonsOn(const char* name) const {
        engine::GameObject* o = world->FindObject(name, true);
        auto* p = o ? o->GetComponent<UI::SettingPanelBase>() : nullptr;
        return p && p->buttonEnabled();
    }
};

TEST_F(SettingMenuTest,
       TheTouchViewOpensOnTheFirstPageUnderTheCanvasAndTakesPressesAfterHalfASecond) {
    Scene::SceneManager::ChangeScene("SettingMenu");
    ASSERT_TRUE(StepUntil([&] { return Find("SettingMenu") != nullptr; }, 1));
    engine::GameObject* root = Find("SettingMenu");
    auto* view = root->GetComponent<UI::SettingMenu>();
    ASSERT_NE(view, nullptr) << "the touch view sits on the scene's root";
    // One frame lets the new view begin its opening before the clock is read, so t0 can lag the
    // true start slightly.
    Frames(1);
    const double t0 = world->time();
    EXPECT_EQ(root->transform().parent(), &app->canvas->transform());
    EXPECT_EQ(view->active(), SettingMenuPanelType::Menu);
    EXPECT_FALSE(view->btnBack->enabled());
    EXPECT_TRUE(log.Contains("Panel 0 True"));
    EXPECT_TRUE(log.Contains("Panel 4 True"));
    EXPECT_FALSE(PagePanel("PanelLanguage")->renderEnabled());
    EXPECT_TRUE(PagePanel("PanelMenu")->renderEnabled());

    StepTo(t0 + 0.25);
    // Half of the 0.5 s opening gives 0.5. One frame moves the alpha by about 0.033, so the
    // tolerance of 0.05 covers the uncertainty in t0.
    EXPECT_NEAR(view->childAlpha(), 0.5, 0.05);
    EXPECT_NEAR(PagePanel("PanelMenu")->alpha(), 0.5, 0.05);
    EXPECT_FALSE(view->opened());
    // The extra 1/30 s is two frames, enough for the step that completes the fade and runs its
    // callback, where the back button and the page's buttons come on.
    StepTo(t0 + 0.5 + 1.0 / 30);
    EXPECT_TRUE(view->opened());
    EXPECT_FLOAT_EQ(view->childAlpha(), 1);
    EXPECT_TRUE(log.Contains("FadeInCallback"));
    EXPECT_TRUE(view->btnBack->enabled());
    EXPECT_TRUE(PageButtonsOn("PanelMenu"));
}

// Entry i of the first page opens its page: the pause (0.25 s), the first page's fade-out (0.25 s),
// the page's fade-in (0.25 s), buttons on at 0.75 s.
struct EntryCase {
    // Used both to find the button and as the test's name suffix, so it may hold only letters,
    // digits and underscores.
    const char* entry;
    SettingMenuPanelType page;
    const char* pageName;
};

class SettingMenuEntryTest : public SettingMenuTest,
                             public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SettingMenuEntryTest, AnEntryOpensItsPageThreeQuartersOfASecondLater) {
    const EntryCase c = GetParam();
    UI::SettingMenu* view = Open();
    ASSERT_NE(view, nullptr);
    // Touch returns the object the tap reached. Comparing it with the target shows that nothing
    // lies over the entry and takes the press instead.
    ASSERT_EQ(Touch(Find(c.entry)), Find(c.entry));
    const double t0 = world->time();
    EXPECT_FALSE(PageButtonsOn("PanelMenu")) << "buttons off at the press";

    StepTo(t0 + 0.2);
    EXPECT_FLOAT_EQ(PagePanel("PanelMenu")->alpha(), 1) << "still the pause";
    // At 0.4 s the fade-out is 0.15 s old, so the alpha is near 1 - 0.15 / 0.25 = 0.4. The active
    // page is still the first one, since it changes only when the old page has gone.
    StepTo(t0 + 0.4);
    EXPECT_LT(PagePanel("PanelMenu")->alpha(), 1);
    EXPECT_EQ(view->active(), SettingMenuPanelType::Menu);
    // The pages swap at 0.5 s. At 0.55 s the new page is rendered but only about a fifth faded in,
    // and its buttons stay off so that it takes no press before it is fully shown.
    StepTo(t0 + 0.55);
    EXPECT_EQ(view->active(), c.page);
    EXPECT_FALSE(PagePanel("PanelMenu")->renderEnabled());
    EXPECT_TRUE(PagePanel(c.pageName)->renderEnabled());
    EXPECT_FALSE(PageButtonsOn(c.pageName));
    StepTo(t0 + 0.75 + 1.0 / 30);
    EXPECT_FLOAT_EQ(PagePanel(c.pageName)->alpha(), 1);
    EXPECT_TRUE(PageButtonsOn(c.pageName));
    EXPECT_FALSE(view->changing());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SettingMenuEntryTest,
    ::testing::Values(EntryCase{"MenuLanguage", SettingMenuPanelType::Language, "PanelLanguage"},
                      EntryCase{"MenuRegion", SettingMenuPanelType::Region, "PanelRegion"},
                      EntryCase{"MenuLens", SettingMenuPanelType::Lens, "PanelLens"},
                      EntryCase{"MenuDelete", SettingMenuPanelType::Delete, "PanelDelete"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.entry); });

// A value chosen on a page is written at once and the first page is back 0.75 s later.
struct ValueCase {
    const char* entry;
    const char* button;
    // Reads the setting back from Config, so the check does not depend on what the page displays.
    std::function<bool()> written;
};

TEST_F(SettingMenuTest, AChosenValueIsWrittenAtOnceAndTheFirstPageComesBack) {
    // The rows share one open view, so each must end on the first page before the next can press
    // its entry. English comes last among the languages because it is also the starting value:
    // only after another language has been chosen does the press prove a write.
    const ValueCase cases[] = {
        {"MenuLanguage", "SimplifiedChinese",
         [] { return Services::Config::language() == Types::LanguageType::SimplifiedChinese; }},
        {"MenuLanguage", "TraditionalChinese",
         [] { return Services::Config::language() == Types::LanguageType::TraditionalChinese; }},
        {"MenuLanguage", "Spanish",
         [] { return Services::Config::language() == Types::LanguageType::Spanish; }},
        {"MenuLanguage", "English",
         [] { return Services::Config::language() == Types::LanguageType::English; }},
        {"MenuRegion", "NorthAmerica",
         [] { return Services::Config::region() == Types::RegionType::NorthAmerica; }},
        {"MenuLens", "MultiLens",
         [] { return Services::Config::lens() == Types::LensType::Multi; }},
    };
    UI::SettingMenu* view = Open();
    ASSERT_NE(view, nullptr);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(Touch(Find(c.entry)), Find(c.entry));
        ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
        ASSERT_EQ(Touch(Find(c.button)), Find(c.button));
        EXPECT_TRUE(c.written()) << "written at the press";
        const double t0 = world->time();
        ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
        // The pause, the fade-out and the fade-in take 0.25 s each, 0.75 s in all; 0.05 s allows
        // for three frames.
        EXPECT_NEAR(world->time() - t0, 0.75, 0.05);
        EXPECT_EQ(view->active(), SettingMenuPanelType::Menu);
        EXPECT_TRUE(log.Contains("active Menu"));
        EXPECT_TRUE(PageButtonsOn("PanelMenu"));
    }
}

TEST_F(SettingMenuTest, BackFromAPageChangesNothingAndBackOnTheFirstPageClosesWithOneResult) {
    UI::SettingMenu* view = Open();
    ASSERT_NE(view, nullptr);
    int results = 0;
    // The listener is added before any press, so the count covers the return from the page, which
    // must send no Result, as well as the close.
    view->AddEventListener(UI::EventType::Result, [&](const auto&) { ++results; });
    ASSERT_EQ(Touch(Find("MenuRegion")), Find("MenuRegion"));
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    ASSERT_EQ(view->active(), SettingMenuPanelType::Region);
    engine::GameObject* back = &view->btnBack->gameObject();
    ASSERT_EQ(Touch(back), back);
    EXPECT_FALSE(view->btnBack->enabled());
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    EXPECT_EQ(view->active(), SettingMenuPanelType::Menu);
    EXPECT_TRUE(view->btnBack->enabled()) << "on again after the return";
    EXPECT_EQ(Services::Config::region(), Types::RegionType::Other);

    // The same button now has a different effect: with the first page active, a press closes the
    // view instead of changing the page.
    ASSERT_EQ(Touch(back), back);
    const double t0 = world->time();
    EXPECT_EQ(Touch(back), nullptr) << "the back button is off while closing";
    StepTo(t0 + 0.25);
    EXPECT_NEAR(view->childAlpha(), 0.5, 0.05);
    EXPECT_EQ(results, 0);
    ASSERT_TRUE(StepUntil([&] { return results > 0; }, 1));
    EXPECT_NEAR(world->time() - t0, 0.5, 0.05);
    ASSERT_TRUE(StepUntil([&] { return Scene::SceneManager::currentName() == "MovieMenu"; }, 1));
    // Counted after the scene change, so a second Result sent during the switch would show. The
    // view has gone with its scene by then and must not be used any more.
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(StepUntil([&] { return log.ContainsPart("StartReturnFromMenu False"); }, 1));
    EXPECT_EQ(Find("SettingMenu"), nullptr) << "the view left with its scene";
    EXPECT_EQ(world->FindObject("PanelDelete", true), nullptr);
}

TEST_F(SettingMenuTest, ABackPressDuringAPageChangeIsIgnored) {
    UI::SettingMenu* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Touch(Find("MenuLens")), Find("MenuLens"));
    // Six frames are 0.1 s, inside the 0.25 s pause, when the first page is still active. A back
    // press acted on now would work from that page and not from the one about to open.
    Frames(6);
    engine::GameObject* back = &view->btnBack->gameObject();
    Touch(back);  // during the pause
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    EXPECT_EQ(view->active(), SettingMenuPanelType::Lens);
    // 1.5 s is twice the length of a page change, so a change that had been queued by the ignored
    // press would have run and shown itself.
    StepTo(world->time() + 1.5);
    EXPECT_EQ(view->active(), SettingMenuPanelType::Lens)
        << "no second change back to a stale page";
    EXPECT_FALSE(log.Contains("active Menu"));
    EXPECT_TRUE(PageButtonsOn("PanelLens"));
    EXPECT_TRUE(PagePanel("PanelLens")->renderEnabled());
    EXPECT_FALSE(PagePanel("PanelMenu")->renderEnabled());

    // Two presses of one page's buttons within a change open one page change only.
    UI::SettingPanelBase* lens =
        world->FindObject("PanelLens", true)->GetComponent<UI::SettingPanelBase>();
    // The choices are pressed directly on the panel because its buttons go off at the first press,
    // and a tap would no longer arrive. This puts the second press to the panel and the view
    // themselves.
    lens->PressChoice(1);
    lens->PressChoice(0);
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    // The wait above ends with the first change. Another second is longer than a full change of
    // 0.75 s, so a second one would be caught in the checks below.
    StepTo(world->time() + 1);
    EXPECT_EQ(view->active(), SettingMenuPanelType::Menu);
    EXPECT_TRUE(PagePanel("PanelMenu")->renderEnabled());
    EXPECT_FLOAT_EQ(PagePanel("PanelMenu")->alpha(), 1);
}

TEST_F(SettingMenuTest, ALensChangedAloneIsWrittenToConfigJsonWhenTheSettingsClose) {
    const std::string path = Services::Config::configPath();
    UI::SettingMenu* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Touch(Find("MenuLens")), Find("MenuLens"));
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    ASSERT_EQ(Touch(Find("MultiLens")), Find("MultiLens"));
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    ASSERT_EQ(Touch(&view->btnBack->gameObject()), &view->btnBack->gameObject());
    ASSERT_TRUE(StepUntil([&] { return Scene::SceneManager::currentName() == "MovieMenu"; }, 2));
    auto text = engine::files::ReadText(path);
    ASSERT_TRUE(text.ok()) << "config.json written at the close";
    // Multi is stored as the number 1. The press changed only the setting in memory as far as this
    // test looks; the file is read after the view has closed.
    EXPECT_NE(text.value().find("\"lens\": 1"), std::string::npos) << text.value();
    EXPECT_TRUE(StepUntil([&] { return log.ContainsPart("StartReturnFromMenu False"); }, 1))
        << "the lens alone reloads nothing";
}

TEST_F(SettingMenuTest, ClosingWithoutAChangeWritesNothing) {
    // The file is deleted after the root has started, so one written at startup does not count,
    // and a file found at the end can only come from this opening and closing.
    const std::string path = Services::Config::configPath();
    (void)engine::files::DeleteFile(path);
    UI::SettingMenu* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Touch(&view->btnBack->gameObject()), &view->btnBack->gameObject());
    ASSERT_TRUE(StepUntil([&] { return Scene::SceneManager::currentName() == "MovieMenu"; }, 2));
    EXPECT_FALSE(engine::files::FileExists(path));
}

TEST_F(SettingMenuTest, AChangedRegionReturnsToTheMenuWithAReloadAndTheLoaderFollowsIt) {
    UI::SettingMenu* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Touch(Find("MenuRegion")), Find("MenuRegion"));
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    ASSERT_EQ(Touch(Find("NorthAmerica")), Find("NorthAmerica"));
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 1));
    // The loader has the new region while the settings are still open, before the close asks the
    // menu for a reload.
    EXPECT_EQ(Services::MovieListLoader::instance()->settings().region,
              Types::RegionType::NorthAmerica);
    ASSERT_EQ(Touch(&view->btnBack->gameObject()), &view->btnBack->gameObject());
    ASSERT_TRUE(StepUntil([&] { return Scene::SceneManager::currentName() == "MovieMenu"; }, 2));
    EXPECT_TRUE(StepUntil([&] { return log.ContainsPart("StartReturnFromMenu True"); }, 1))
        << LogText();
    auto text = engine::files::ReadText(Services::Config::configPath());
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text.value().find("\"region\": 0"), std::string::npos) << text.value();
}

// ---- VR ----

class VRSettingMenuTest : public SettingMenuTest {
  protected:
    // Text for failure messages: the name of each root object followed by + when active and - when
    // not, for instance "VRSettingMenu+ ".
    std::string Roots() const {
        std::string out;
        for (auto* o : world->RootObjects())
            out += o->name() + (o->activeInHierarchy() ? "+ " : "- ");
        return out;
    }
};

TEST_F(VRSettingMenuTest, TheBackButtonCannotCloseTwiceAndItsColliderIsOffUntilOpened) {
    Scene::SceneManager::ChangeScene("VRSettingMenu");
    UI::VRSettingMenu* view = nullptr;
    // The scene change is not immediate, so the search runs again on each step and stores the view
    // as a side effect. It stops as soon as the view exists, which leaves time to look at the
    // collider before the opening ends.
    ASSERT_TRUE(StepUntil(
        [&] {
            engine::GameObject* o = Find("VRSettingMenu");
            view = o ? o->GetComponentInChildren<UI::VRSettingMenu>(true) : nullptr;
            return view != nullptr;
        },
        1));
    EXPECT_FALSE(view->btnBack->colliderEnabled()) << "off until the opening ends";
    ASSERT_TRUE(StepUntil([&] { return view->opened(); }, 1));
    EXPECT_TRUE(view->btnBack->colliderEnabled());
    EXPECT_EQ(view->panels.size(), 3u);
    EXPECT_FALSE(log.ContainsPart("has 3 pages"));

    int results = 0;
    int menus = 0;
    view->AddEventListener(UI::EventType::Result, [&](const auto&) { ++results; });
    // The rig presses whatever the component state: press as it does, three times over the close.
    view->btnBack->TargetPress();
    EXPECT_FALSE(view->btnBack->colliderEnabled()) << "collider off while closing";
    // The presses fall at about 0, 0.17 and 0.33 s. They need a living view, so they have to be
    // over before the scene changes.
    Frames(10);
    view->btnBack->TargetPress();
    Frames(10);
    view->btnBack->TargetPress();
    // The limit on the clock stops the loop if the close never finishes, so the test fails at the
    // count of results instead of hanging.
    while (Scene::SceneManager::currentName() != "MovieMenu" && world->time() < 30) {
        world->Step();
    }
    // One more second gives a second Result or scene change time to appear before the counts are
    // taken.
    StepTo(world->time() + 1);
    EXPECT_EQ(results, 1);
    (void)menus;
    // Lines are counted because ContainsPart tells only that at least one exists, and the point
    // here is that there is no second.
    size_t returns = 0;
    for (const auto& line : log.Texts())
        returns += line.find("StartReturnFromMenu") != std::string::npos;
    EXPECT_EQ(returns, 1u) << "one scene change";
}

TEST_F(VRSettingMenuTest, TheVRFirstPageOffersLanguageAndRegionAndLogsThePress) {
    Scene::SceneManager::ChangeScene("VRSettingMenu");
    UI::VRSettingMenu* view = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            engine::GameObject* o = Find("VRSettingMenu");
            view = o ? o->GetComponentInChildren<UI::VRSettingMenu>(true) : nullptr;
            return view && view->opened();
        },
        2))
        << LogText() << Roots();
    auto* region = world->FindObject("MenuRegion")->GetComponent<UI::VRButton>();
    region->TargetPress();
    // The active page is part of the condition, so the wait cannot end before the press has led to
    // another page.
    ASSERT_TRUE(StepUntil(
        [&] { return !view->changing() && view->active() != SettingMenuPanelType::Menu; }, 2));
    EXPECT_EQ(view->active(), SettingMenuPanelType::Region);
    auto* na = world->FindObject("NorthAmerica")->GetComponent<UI::VRButton>();
    na->TargetPress();
    // Checked with no step in between, so the value must be written by the press itself and not at
    // the end of the page change.
    EXPECT_EQ(Services::Config::region(), Types::RegionType::NorthAmerica);
    ASSERT_TRUE(StepUntil([&] { return !view->changing(); }, 2));
    EXPECT_EQ(view->active(), SettingMenuPanelType::Menu);
    EXPECT_TRUE(log.Contains("active Menu"));
}

}  // namespace
}  // namespace uitest
