#pragma once
// Keeps the text of a label (a 2D text or a text mesh on the same object) in the active
// language: entry `index` of the text table's block `id`. The label's own text stays while the
// table has no such entry, so a template's words show without a table. It looks again whenever
// the table's language has changed, so a view built before the language was chosen (the
// first-run wizard) follows the choice.
#include <string>

#include "engine/core/component.h"

namespace UI {

class TableText : public engine::Component {
  public:
    std::string id;
    int index = 0;

    // Puts the entry into the label now, whatever the language shown before.
    void Refresh();

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    std::string _shownLanguage;  // the table's language when the text was last looked up
    bool _looked = false;
};

// Adds a TableText for (id, index) to the label's object and looks the text up at once.
TableText* FromTable(engine::GameObject& label, std::string id, int index = 0);

}  // namespace UI
