#include "app/templates/movie_list_menu_placeholder.h"

#include "app/content/movie_list_loader.h"
#include "app/core/app_main.h"
#include "app/camera/smartphone_vr.h"
#include "app/core/interfaces/camera_interface.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "app/ui/dialogs/message_box.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace UI {

void PlaceholderMovieMenu::ShowList(const char* entry) {
    engine::Log::Warning(engine::Fmt("the menu scene is not built yet: {0}", entry));
    if (Services::AppMain* app = Services::AppMain::Origin()) {
        if (engine::GameObject* rig = app->cameraSet.get()) {
            if (auto* camera = rig->GetComponent<CameraSet::ICamera>()) {
                camera->setPosition({0, VIEW_HEIGHT, VIEW_Z});
                // The thumbnails are pressed by gaze, through the viewer the settings name.
                camera->setCursorEnabled(true);
                camera->setModeVR(true);
            }
            if (auto* phone = rig->GetComponent<CameraSet::SmartphoneVR>()) {
                phone->SetViewModeAndHMDType(Services::Config::lens() == Types::LensType::Mono
                                                 ? Types::SmartphoneVRHMDType::SingleLensVR
                                                 : Types::SmartphoneVRHMDType::MultiLensVR);
            }
        }
    }
    // The stand-in stage's sign says this view is on its way; the list is here, and the sign
    // would stand in its titles.
    for (const char* name : {"SceneTitle", "SceneCaption"}) {
        if (engine::GameObject* sign = world().FindObject(name)) {
            if (auto* text = sign->GetComponent<engine::TextMesh>()) {
                text->setEnabled(false);
                _hiddenSigns.emplace_back(text);
            }
        }
    }
    VRMovieList* list = movieList.get();
    if (!list) return;
    list->SetPressMovieHandler([](const Models::MovieParams& movie) {
        engine::Log::Info(engine::Fmt("the launch sequence is not built yet: {0}", movie.title));
    });
    engine::Ref<VRMovieList> ref(list);
    auto build = [ref] {
        VRMovieList* l = ref.get();
        if (!l) return;
        l->InitMenuObjects(Services::MovieListLoader::instance());
        l->DropMenuAnimation([] { engine::Log::Info("movie list shown"); });
    };
    Services::MovieListLoader* loader = Services::MovieListLoader::instance();
    if (!loader) {
        build();
        return;
    }
    // The thumbnails are fetched with the catalogue; a failed load still shows the cached list.
    loader->LoadList(
        [build](Types::LoadState state) {
            // A failed load says so, as the menu does; the list still shows what is cached.
            Services::MovieListLoader* l = Services::MovieListLoader::instance();
            if (state != Types::LoadState::Success || !l || !l->loaded()) {
                Services::LangManager* texts = Services::LangManager::origin();
                auto message = texts ? texts->GetText("error_network", 0) : std::nullopt;
                MessageBox::Show(message.value_or("error_network"));
            }
            build();
        },
        true);
}

}  // namespace UI

namespace UI {

void PlaceholderMovieMenu::OnDestroy() {
    for (const auto& sign : _hiddenSigns) {
        if (engine::TextMesh* text = sign.get()) text->setEnabled(true);
    }
}

}  // namespace UI
