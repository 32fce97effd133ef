#pragma once
// Stands in for the menu scene's controller until the menu is built: on every entry it places
// the rig at the arc's centre, loads the catalogue with its thumbnails, builds the movie list and
// drops it in, so the list can be seen in front of the stage. A pressed thumbnail is only logged
// (the launch sequence belongs to the menu).
#include <vector>

#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/interfaces/scene_interface.h"
#include "app/ui/movie_list/vr_movie_list.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

class PlaceholderMovieMenu : public engine::Component, public Interface::IScene, public Interface::IMovieMenu {
  public:
    // The viewer stands at the centre of the list's arc, a little below the list.
    static constexpr float VIEW_HEIGHT = 2.6f;
    static constexpr float VIEW_Z = -6.0f;

    engine::Ref<VRMovieList> movieList;

    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    void StartOpeningMode() override { ShowList("StartOpeningMode"); }
    void StartReturnFromMenu(bool listReload) override {
        ShowList(listReload ? "StartReturnFromMenu True" : "StartReturnFromMenu False");
    }
    void StartReturnFromPlayer() override { ShowList("StartReturnFromPlayer"); }

  protected:
    void OnDestroy() override;

  private:
    void ShowList(const char* entry);
    std::vector<engine::Ref<engine::TextMesh>> _hiddenSigns;
};

}  // namespace UI
