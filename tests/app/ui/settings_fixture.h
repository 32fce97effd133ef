#pragma once
// The real root with the "SettingMenu" scene opened on it, and stored movies seeded into the
// local movie store as downloads would leave them (a file in the movie folder, an entry, a
// thumbnail in the thumbnail folder).
#include <string>
#include <vector>

#include "app/content/content_services.h"
#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/core/scenes/scene_manager.h"
#include "app/settings/config.h"
#include "app/templates/app_bootstrap.h"
#include "app/ui/delete/setting_panel_delete.h"
#include "app/ui/dialogs/message_box.h"
#include "app/ui/setting_menu/setting_menu.h"
#include "app/ui/setting_menu/vr_setting_menu.h"
#include "engine/core/files.h"
#include "root_fixture.h"

namespace uitest {

// A 2 x 2 PNG, enough for the texture loader.
inline const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
    0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

class SettingsTest : public RootTest {
  protected:
    // The root with the catalogue loader and the movie store; no content server (empty addresses,
    // so the catalogue load ends as a network error at once). Callers stop on its failures
    // (ASSERT_NO_FATAL_FAILURE), since everything after it needs the store.
    void StartRoot() {
        Services::InstallContentServices();
        const std::string hosts = data / "no_hosts.json";
        ASSERT_TRUE(
            engine::files::WriteText(
                hosts, "{\"notif_register\": \"\", \"cms_host\": \"\", \"movie_list\": \"\"}")
                .ok());
        Services::BootstrapOptions options;
        options.hostSettingsPath = hosts;
        engine::GameObject* root = Services::BuildApplication(*world, options);
        app = root ? root->GetComponent<Services::AppMain>() : nullptr;
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 5));
        ASSERT_NE(Services::MovieListLoader::instance(), nullptr);
        // The store is read and reconciled on a worker; it exists from the first frame that
        // finds that work done. The wait follows real time while the worker runs.
        ASSERT_TRUE(StepUntil([] { return Services::MovieFileManager::instance() != nullptr; }, 30))
            << "the movie store was never made";
    }

    std::string MoviePath(const std::string& movie) const {
        return Services::MovieListLoader::instance()->movieDirPath() + "/" + movie;
    }

    // Stores movie "clipNN.mp4" for each n; withThumb false leaves its thumbnail out.
    void Seed(int count, int missingThumb = -1) {
        auto* store = Services::MovieFileManager::instance();
        auto* loader = Services::MovieListLoader::instance();
        ASSERT_NE(store, nullptr);
        ASSERT_NE(loader, nullptr);
        for (int n = 0; n < count; ++n) {
            const std::string movie = Name(n) + ".mp4";
            const std::string thumb = Name(n) + ".png";
            ASSERT_TRUE(engine::files::WriteText(MoviePath(movie), "movie " + movie).ok());
            if (n != missingThumb) {
                std::string png(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
                ASSERT_TRUE(engine::files::WriteText(*loader->GetThumbPath(thumb), png).ok());
            }
            store->Add(
                thumb, movie, Types::LanguageType::English, Types::RegionType::Other,
                n % 2 ? Types::MovieListCategoryID::Fun : Types::MovieListCategoryID::Clearward,
                false);
        }
    }
    static std::string Name(int n) {
        return std::string("clip") + (n < 10 ? "0" : "") + std::to_string(n);
    }

    std::vector<std::string> StoredMovies() const {
        std::vector<std::string> out;
        for (const auto& f : Services::MovieFileManager::instance()->fileList())
            out.push_back(f.movie);
        return out;
    }

    // Opens a settings scene and steps until its view has finished opening.
    template <class View = UI::SettingMenu>
    View* Open(const char* scene = "SettingMenu") {
        Scene::SceneManager::ChangeScene(scene);
        View* view = nullptr;
        EXPECT_TRUE(StepUntil(
            [&] {
                for (auto* o : {world->FindObject("SettingMenu")}) {
                    if (!o) continue;
                    view = o->template GetComponentInChildren<View>(true);
                }
                return view && view->opened();
            },
            3));
        return view;
    }

    UI::SettingPanelDelete* DeletePage() const {
        engine::GameObject* page = world->FindObject("PanelDelete", true);
        return page ? page->GetComponent<UI::SettingPanelDelete>() : nullptr;
    }

    std::string LogText() const {
        std::string lines;
        for (const auto& t : log.Texts()) lines += t + "\n";
        return lines;
    }

    engine::GameObject* Find(const char* name) const { return world->FindObject(name); }

    // Answers the confirmation that is open (or about to open) with OK or Cancel.
    bool Answer(bool ok) {
        UI::Dialog* dialog = UI::MessageBox::Origin()->dialog();
        if (!StepUntil(
                [&] {
                    return dialog->opened() && dialog->uiEnabled() && dialog->panel()->alpha() >= 1;
                },
                2)) {
            std::string lines;
            for (const auto& t : log.Texts()) lines += t + "\n";
            ADD_FAILURE() << "no confirmation open; the log:\n" << lines;
            return false;
        }
        engine::GameObject* target =
            ok ? &dialog->btnOK->gameObject() : &dialog->btnCancel->gameObject();
        engine::GameObject* hit = Touch(target);
        if (hit != target) {
            std::string kids;
            for (auto* c : app->canvas->transform().children())
                kids += c->gameObject().name() + " ";
            ADD_FAILURE() << "the touch reached " << (hit ? hit->name() : std::string("nothing"))
                          << "; canvas: " << kids << " target enabled "
                          << (ok ? dialog->btnOK->enabled() : dialog->btnCancel->enabled());
        }
        return hit == target;
    }
};

}  // namespace uitest
