/*
 * Starts the real application for the menu tests, moves it forward and reads its state. The
 * constructor installs a null native dialog and writes the configuration; a test then fills the
 * catalogue, calls StartApp and waits with WaitForMenu before it uses the list. Pump is the loop
 * under both waits: it steps frames until a condition holds or the wall clock runs out. The
 * readers look up the scene, the rig and the message box anew on each call, so they answer null or
 * empty when these are gone, and a kept result can go stale after a step.
 */
#include "menu_fixture.h"

#include <chrono>
#include <thread>

#include "app/content/content_services.h"
#include "app/core/app_services.h"
#include "app/core/scenes/scene_manager.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/dialogs/message_box.h"
#include "engine/core/files.h"
#include "engine/core/tasks.h"
#include "engine/net/web_request.h"
#include "engine/ui2d/graphic.h"
#include "platform/platform_service.h"

namespace menutest {

MenuTest::MenuTest() {
    auto dialog = std::make_unique<platform::NullNativeDialog>();
    // The raw pointer is taken before the move, since the platform owns the dialog from then on
    // and the unique_ptr here becomes null.
    nativeDialog = dialog.get();
    platform::Use<platform::INativeDialog>(std::move(dialog));
    // The file has to exist before StartApp. An ASSERT is not possible in a constructor, so a
    // failed write is only recorded.
    EXPECT_TRUE(
        engine::files::WriteText(data / "config.json",
                                 R"({"version":1,"lang":1,"region":0,"lens":1,"notifyState":1,)"
                                 R"("notifUserID":"","notifRegisterID":"","fcmTopics":[]})")
            .ok());
}

MenuTest::~MenuTest() {
    // The log is added only to a test that has failed already, so this never turns a pass into a
    // failure.
    if (::testing::Test::HasFailure()) {
        std::string lines;
        for (const auto& t : log.Texts()) lines += t + "\n";
        ADD_FAILURE() << "the log:\n" << lines;
    }
}

void MenuTest::PutCatalogue(const std::vector<std::string>& entries,
                            const std::vector<std::string>& custom, int androidVersion) {
    server.Put("catalogue/movie_list_en_us.json",
               contenttest::CatalogueJson("en", "us", entries, androidVersion, custom));
}

Scene::MovieMenu* MenuTest::StartApp(const std::string& host) {
    // The paths are appended without a separator, so a host passed in has to end with a slash, as
    // base() must.
    const std::string base = host.empty() ? server.base() : host;
    const std::string hosts = data / "hosts.json";
    EXPECT_TRUE(engine::files::WriteText(hosts, "{\"notif_register\": \"" + base +
                                                    "api/register\", \"cms_host\": \"" + base +
                                                    "\", \"movie_list\": \"api/movie_list\"}\n")
                    .ok());
    Services::AppServices::Reset();
    Services::InstallContentServices();
    Services::BootstrapOptions options;
    options.hostSettingsPath = hosts;
    engine::GameObject* root = Services::BuildApplication(*world, options);
    // A null root leaves app null; the failure is then recorded and null returned, so callers must
    // be ready for it.
    app = root ? root->GetComponent<Services::AppMain>() : nullptr;
    EXPECT_NE(app, nullptr);
    if (!app) return nullptr;
    // This ends as soon as the scene exists. Its list may still be missing, which is what
    // WaitForMenu is for.
    EXPECT_TRUE(Pump([&] { return Menu() != nullptr; })) << "the menu scene never opened";
    return Menu();
}

bool MenuTest::WaitForMenu(double wallSeconds) {
    return Pump(
        [&] {
            // The list pointer is tested before it is used because the menu can be there first,
            // and the running transition has to end as well.
            return Menu() && Menu()->menuShown() && Menu()->movieList &&
                   !Menu()->movieList->transitionRunning();
        },
        wallSeconds);
}

bool MenuTest::Pump(const std::function<bool()>& pred, double wallSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    auto lastFrame = std::chrono::steady_clock::now();
    // The condition is tested before the first step, so one that already holds costs no frame, and
    // it gets a last test before the deadline is looked at.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        sctest::StepPaced(*world, lastFrame);
    }
    return true;
}

Scene::MovieMenu* MenuTest::Menu() const {
    engine::GameObject* scene = Scene::SceneManager::current();
    return scene ? scene->GetComponent<Scene::MovieMenu>() : nullptr;
}

CameraSet::SmartphoneVR* MenuTest::Rig() const {
    engine::GameObject* set = app ? app->cameraSet.get() : nullptr;
    return set ? set->GetComponent<CameraSet::SmartphoneVR>() : nullptr;
}

engine::GameObject* MenuTest::CameraRig() const {
    CameraSet::SmartphoneVR* rig = Rig();
    return rig ? rig->cameraRig.get() : nullptr;
}

Models::MovieParams MenuTest::Entry(const std::string& title) const {
    Scene::MovieMenu* menu = Menu();
    // The first entry with the title wins. Without a match the test is marked as failed but goes
    // on with empty parameters.
    if (menu && menu->movieList) {
        for (const auto& m : menu->movieList->movieParamList())
            if (m.title == title) return m;
    }
    ADD_FAILURE() << "no entry " << title;
    return {};
}

std::string MenuTest::MessageShown() const {
    UI::MessageBox* box = UI::MessageBox::Origin();
    UI::Dialog* dialog = box ? box->dialog() : nullptr;
    // A missing box, a missing dialog and a closed one all read as an empty string, so callers can
    // poll without null checks.
    if (!dialog || !dialog->opened()) return "";
    engine::Text* text = dialog->text.get();
    return text ? text->text : "";
}

void MenuTest::CloseMessage() {
    UI::MessageBox* box = UI::MessageBox::Origin();
    UI::Dialog* dialog = box ? box->dialog() : nullptr;
    // An ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(dialog && dialog->opened());
    // The button takes touches once the dialog has faded in.
    ASSERT_TRUE(Pump([&] { return dialog->uiEnabled(); }, 10));
    ASSERT_NE(Touch(&dialog->btnOK->gameObject()), nullptr);
}

std::string MenuTest::SceneName() const {
    return Scene::SceneManager::currentName();
}

}  // namespace menutest
