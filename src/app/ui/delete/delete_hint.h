#pragma once
// The delete page's caption: how to delete while movies are stored, and that none are (and
// where they come from) once the store is empty, so an empty page does not look broken. Entries
// `hintIndex` and `emptyIndex` of the text table's block `id`, in the active language; the
// label keeps its own words while the table has no such entry.
#include <string>

#include "app/ui/delete/setting_panel_delete.h"
#include "engine/core/component.h"

namespace UI {

class DeleteHint : public engine::Component {
  public:
    engine::Ref<SettingPanelDelete> page;
    std::string id;
    int hintIndex = 0;
    int emptyIndex = 1;

    // True while the page lists no movie.
    bool empty() const;

  protected:
    void Start() override;
    void Update() override;

  private:
    void Show();

    bool _shown = false;
    bool _shownEmpty = false;
    std::string _shownLanguage;
};

}  // namespace UI
